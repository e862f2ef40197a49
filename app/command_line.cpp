/*
 * Reads the program's arguments in two passes. takeQtOptions first removes Qt's own options the
 * way Qt will, noting -platform and -display. parseCommandLine then matches what is left against
 * ownOptions, accepting each at most once, with its value after '=' or as the next argument.
 * --help or --version ends the parse at once. Every error returns nullopt with a message built by
 * failure. cameraSystemOptions passes on the two simulation options.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Returned by usageText for --help and appended by failure to every error message.
constexpr std::string_view usage =
    "usage: varnix [--simulate-camera NAME [--simulate-source FILE]] [--language zh-CN|zh-TW|en]\n"
    "       varnix --help | --version\n"
    "  --simulate-camera NAME  add a simulated camera named NAME after the real ones\n"
    "  --simulate-source FILE  take its frames from an image or video file (looped)\n"
    "  --language LANGUAGE     the language of the program's texts: zh-CN (the default),\n"
    "                          zh-TW or en\n"
    "  --help                  print this usage and exit\n"
    "  --version               print the version and exit\n"
    "Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) go to Qt.\n"
    "The keys, the files and the exit codes are in varnix(1).\n";

// The tags of the text tables' columns, in column order.
constexpr std::array<std::string_view, 3> languageTags = {"zh-CN", "zh-TW", "en"};

// How one of Qt's options takes its value: not at all, as the next argument,
// or also after '='.
enum class QtValue { None, Next, NextOrEquals };

// One entry of qtOptions, matched by its bare name once its one or two dashes are dropped.
struct QtOption {
  std::string_view name;
  QtValue value;
};

// Qt's own options as Qt 6.4's QApplication takes them out of argv, after one
// dash or two, those of its X11 platform included (other platforms leave
// these in place). Passed over here, so that what Qt accepts is accepted
// before Qt has seen it.
constexpr QtOption qtOptions[] = {
    {"platform", QtValue::Next},        {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},   {"plugin", QtValue::Next},
    {"qwindowgeometry", QtValue::Next}, {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},    {"session", QtValue::Next},
    {"style", QtValue::NextOrEquals},   {"stylesheet", QtValue::NextOrEquals},
    {"display", QtValue::Next},         {"name", QtValue::Next},
    {"visual", QtValue::Next},          {"geometry", QtValue::Next},
    {"title", QtValue::Next},           {"icon", QtValue::Next},
    {"reverse", QtValue::None},         {"widgetcount", QtValue::None},
    {"testability", QtValue::None},     {"qdebug", QtValue::None},
    {"qdevel", QtValue::None},          {"nograb", QtValue::None},
    {"dograb", QtValue::None},
};

// Count is not an option: it sizes the seen array in parseCommandLine, one flag per option before
// it, so it must stay last.
enum class OwnOption { Camera, Source, Language, Help, Version, Count };

struct OwnOptionName {
  std::string_view name;
  OwnOption option;
};

constexpr OwnOptionName ownOptions[] = {
    {"--simulate-camera", OwnOption::Camera}, {"--simulate-source", OwnOption::Source},
    {"--language", OwnOption::Language},      {"--help", OwnOption::Help},
    {"--version", OwnOption::Version},
};

// Puts the program's name in front and the whole usage after it, so the caller can print the
// message as it is.
std::string failure(const std::string& problem) {
  return "varnix: " + problem + "\n" + std::string(usage);
}

// Language tags are case-insensitive.
std::optional<int> languageIndexOf(std::string_view tag) {
  // Each char goes through unsigned char before std::tolower, whose argument must fit unsigned
  // char or be EOF; a negative char from a UTF-8 byte would otherwise be undefined.
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // The index is the tag's position in languageTags, which is the text column: "ZH-tw" gives 1 and
  // "EN" gives 2.
  for (std::size_t i = 0; i < languageTags.size(); ++i)
    if (std::ranges::equal(tag, languageTags[i], sameLetter)) return static_cast<int>(i);
  return std::nullopt;
}

// Takes Qt's options out of `arguments` the way Qt will, keeping -platform
// and -display in `options`. False on one that lacks its value.
bool takeQtOptions(std::vector<std::string>& arguments, CommandLineOptions& options, std::string& error) {
  // Arguments that are not Qt's keep their order here and replace `arguments` at the end; Qt's
  // options and their values are dropped.
  std::vector<std::string> ours;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    // Arguments without a dash stay, as they may be values of the program's own options, such as
    // the NAME after --simulate-camera.
    if (!name.starts_with('-')) {
      ours.push_back(arguments[i]);
      continue;
    }
    // One dash or two are both taken: "--style=x" and "-style=x" both give the bare name "style".
    name.remove_prefix(name.starts_with("--") ? 2 : 1);
    const auto equals = name.find('=');
    const std::string_view bare = name.substr(0, equals);
    const auto* const qt =
        std::ranges::find_if(qtOptions, [bare](const QtOption& option) { return option.name == bare; });
    // The '=' form counts as Qt's only for NextOrEquals options, so "-platform=xcb" stays with the
    // program and later fails as unknown; so do names missing from the table, such as "language".
    if (qt == std::end(qtOptions) ||
        (equals != std::string_view::npos && qt->value != QtValue::NextOrEquals)) {
      ours.push_back(arguments[i]);
      continue;
    }
    // A flag, or an option whose value came after '=', uses no next argument.
    if (qt->value == QtValue::None || equals != std::string_view::npos) continue;
    // A Qt option at the very end has no value to take, and the whole parse fails.
    if (i + 1 == arguments.size()) {
      error = failure("'" + arguments[i] + "' needs a value");
      return false;
    }
    // The next argument is taken whatever it begins with, so "-platform -x" gives the platform
    // "-x".
    const std::string& value = arguments[++i];
    if (bare == "platform") options.qtPlatform = value;
    if (bare == "display") options.qtDisplay = value;
  }
  arguments = std::move(ours);
  return true;
}

}  // namespace

std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& commandLine,
                                                   std::string& error) {
  CommandLineOptions options;
  std::vector<std::string> arguments = commandLine;
  // Once Qt's options are gone, the loop below sees only the program's options and their values;
  // anything else is an error.
  if (!takeQtOptions(arguments, options, error)) return std::nullopt;

  std::array<bool, static_cast<std::size_t>(OwnOption::Count)> seen{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string_view name = argument;
    std::optional<std::string> value;
    // Both "--option VALUE" and "--option=VALUE".
    if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
      name = std::string_view(argument).substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const auto* const own =
        std::ranges::find_if(ownOptions, [name](const OwnOptionName& option) { return option.name == name; });
    // This also catches stray words, such as a second word after an option's value.
    if (own == std::end(ownOptions)) {
      error = failure("unknown argument '" + argument + "'");
      return std::nullopt;
    }
    // Returns at once, so later arguments, even bad ones, are never checked: "--help --bogus"
    // still asks for the usage.
    if (own->option == OwnOption::Help || own->option == OwnOption::Version) {
      if (value) {
        error = failure("'" + std::string(name) + "' takes no value");
        return std::nullopt;
      }
      options.request = own->option == OwnOption::Help ? CommandRequest::Help : CommandRequest::Version;
      error.clear();
      return options;
    }
    // Repeats are refused only for options that take a value, since help and version have already
    // returned.
    bool& given = seen[static_cast<std::size_t>(own->option)];
    if (given) {
      error = failure("'" + std::string(name) + "' given twice");
      return std::nullopt;
    }
    given = true;
    // The next argument is the value unless it is itself an option.
    if (!value && i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) value = arguments[++i];
    // An empty value, as in "--language=", is refused like a missing one.
    if (!value || value->empty()) {
      error = failure("'" + std::string(name) + "' needs a value");
      return std::nullopt;
    }
    if (own->option == OwnOption::Camera) options.simulatedCameraName = std::move(*value);
    if (own->option == OwnOption::Source) options.simulatedSource = std::move(*value);
    if (own->option == OwnOption::Language) {
      const auto index = languageIndexOf(*value);
      if (!index) {
        error = failure("unknown language '" + *value + "' (zh-CN, zh-TW or en)");
        return std::nullopt;
      }
      options.languageIndex = *index;
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (options.simulatedSource && !options.simulatedCameraName) {
    error = failure("'--simulate-source' needs '--simulate-camera'");
    return std::nullopt;
  }
  error.clear();
  return options;
}

std::string_view usageText() {
  return usage;
}

CameraSystemOptions cameraSystemOptions(const CommandLineOptions& options) {
  return {options.simulatedCameraName, options.simulatedSource};
}
