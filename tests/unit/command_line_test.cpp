/*
 * Tests parseCommandLine on a table of argument lists, each expected to give an options value or a
 * usage error. Helpers build the expected values by wrapping one another, so one case can need
 * several options at once. Every successful parse is compared field by field. It is also passed
 * through cameraSystemOptions, to check that the simulated camera's name and source carry over. A
 * second table checks that each rejection names what is wrong at the start of its error text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// Default options, what an empty argument list is expected to give.
CommandLineOptions run() {
  return {};
}

CommandLineOptions camera(const std::string& name, const std::optional<std::string>& source = std::nullopt) {
  CommandLineOptions options;
  options.simulatedCameraName = name;
  options.simulatedSource = source;
  return options;
}

// request, language and qt each take a base value to change, so they nest, as in language(2,
// camera("vexa3")).
CommandLineOptions request(CommandRequest what, CommandLineOptions options = {}) {
  options.request = what;
  return options;
}

CommandLineOptions language(int index, CommandLineOptions options = {}) {
  options.languageIndex = index;
  return options;
}

CommandLineOptions qt(const std::optional<std::string>& platform, const std::optional<std::string>& display,
                      CommandLineOptions options = {}) {
  options.qtPlatform = platform;
  options.qtDisplay = display;
  return options;
}

// Each argument in brackets, so empty and space-led arguments show in a failure's trace; for
// example, {"--simulate-camera", ""} shows as [--simulate-camera][].
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& argument : arguments) text += "[" + argument + "]";
  return text;
}

}  // namespace

TEST(ParseCommandLine, TakesOurOptionsPassesQtsAndRejectsEverythingElse) {
  // An empty optional marks a case that must be refused with a usage error.
  const std::optional<CommandLineOptions> usageError;
  const struct {
    std::vector<std::string> arguments;
    std::optional<CommandLineOptions> expected;  // none: a usage error
  } cases[] = {
      {{}, run()},
      // The simulated camera.
      {{"--simulate-camera", "vexa4.0"}, camera("vexa4.0")},
      {{"--simulate-camera", " USB CAMERA KTR"}, camera(" USB CAMERA KTR")},
      {{"--simulate-camera", "vexa3", "--simulate-source", "clip.avi"}, camera("vexa3", "clip.avi")},
      {{"--simulate-source", "star.png", "--simulate-camera", "vexa2"}, camera("vexa2", "star.png")},
      {{"--simulate-camera=vexa2.0", "--simulate-source=a=b.png"}, camera("vexa2.0", "a=b.png")},
      {{"--simulate-camera"}, usageError},
      {{"--simulate-camera", ""}, usageError},
      {{"--simulate-camera="}, usageError},
      {{"--simulate-camera", "--simulate-source", "x.png"}, usageError},
      {{"--simulate-camera", "vexa3", "--simulate-source"}, usageError},
      {{"--simulate-source", "x.png"}, usageError},
      {{"--simulate-camera", "a", "--simulate-camera", "b"}, usageError},
      {{"--verbose"}, usageError},
      {{"vexa4.0"}, usageError},
      {{"--simulate-camera", "vexa3", "extra"}, usageError},
      // The language: the column's tag in any case, once.
      {{"--language", "zh-CN"}, language(0)},
      {{"--language=zh-TW"}, language(1)},
      {{"--language", "en", "--simulate-camera", "vexa3"}, language(2, camera("vexa3"))},
      {{"--language", "ZH-tw"}, language(1)},
      {{"--language", "fr"}, usageError},
      {{"--language", "zh"}, usageError},
      {{"--language", "zh_CN"}, usageError},
      {{"--language"}, usageError},
      {{"--language="}, usageError},
      {{"--language", "en", "--language", "en"}, usageError},
      // --help and --version end the parse where they stand, as getopt's do.
      {{"--help"}, request(CommandRequest::Help)},
      {{"--version"}, request(CommandRequest::Version)},
      {{"--help", "--no-such-option"}, request(CommandRequest::Help)},
      {{"--version", "--help"}, request(CommandRequest::Version)},
      {{"--simulate-camera", "vexa3", "--help"}, request(CommandRequest::Help, camera("vexa3"))},
      {{"--no-such-option", "--help"}, usageError},
      {{"--language", "fr", "--version"}, usageError},
      {{"--help=all"}, usageError},
      {{"-h"}, usageError},
      // Qt's own options, with one dash or two, wherever they stand; -platform and -display are kept.
      {{"-platform", "offscreen", "--simulate-camera", "vexa3"},
       qt("offscreen", std::nullopt, camera("vexa3"))},
      {{"--platform", "xcb", "-display", ":3"}, qt("xcb", ":3")},
      {{"--simulate-camera", "vexa3", "-style=fusion", "-reverse", "--language", "en", "--display", ":1"},
       qt(std::nullopt, ":1", language(2, camera("vexa3")))},
      {{"-style", "fusion", "-qwindowtitle", "x", "-name", "v", "-nograb", "--help"},
       request(CommandRequest::Help)},
      {{"-platform", "offscreen", "--version"},
       qt("offscreen", std::nullopt, request(CommandRequest::Version))},
      {{"-platform"}, usageError},
      {{"--simulate-camera", "vexa3", "-display"}, usageError},
      // Qt takes a value after '=' only for the style options, and knows no -sync.
      {{"-platform=xcb"}, usageError},
      {{"-reverse=1"}, usageError},
      {{"-sync"}, usageError},
      {{"-"}, usageError},
      // Qt takes its options out first: what is left must make sense alone.
      {{"--simulate-camera", "-platform", "xcb"}, usageError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    // The error starts non-empty, so a successful parse is checked to clear it rather than leave
    // stale text.
    std::string error = "stale";
    const auto options = parseCommandLine(c.arguments, error);
    // The error is printed when the parse succeeds or fails against the case's expectation, to
    // show why.
    ASSERT_EQ(options.has_value(), c.expected.has_value()) << error;
    if (c.expected) {
      EXPECT_EQ(options->request, c.expected->request);
      EXPECT_EQ(options->simulatedCameraName, c.expected->simulatedCameraName);
      EXPECT_EQ(options->simulatedSource, c.expected->simulatedSource);
      EXPECT_EQ(options->languageIndex, c.expected->languageIndex);
      EXPECT_EQ(options->qtPlatform, c.expected->qtPlatform);
      EXPECT_EQ(options->qtDisplay, c.expected->qtDisplay);
      EXPECT_TRUE(error.empty());
      // The camera options are derived from the parsed ones, and only the two simulated-camera
      // fields are checked to match.
      const CameraSystemOptions cameraOptions = cameraSystemOptions(*options);
      EXPECT_EQ(cameraOptions.simulatedCameraName, c.expected->simulatedCameraName);
      EXPECT_EQ(cameraOptions.simulatedSource, c.expected->simulatedSource);
    } else {
      // Every refusal in this table is expected to include the usage line.
      EXPECT_NE(error.find("usage: varnix"), std::string::npos) << error;
    }
  }
}

// Each refusal must start with the program's prefix, then the named fault, then a newline. rfind
// at position 0 returning 0 tests that the text starts so.
TEST(ParseCommandLine, NamesWhatIsWrong) {
  const struct {
    std::vector<std::string> arguments;
    const char* named;
  } cases[] = {
      {{"--simulate-camera", "vexa3", "--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--language", "fr"}, "unknown language 'fr' (zh-CN, zh-TW or en)"},
      {{"--language", "en", "--language=zh-CN"}, "'--language' given twice"},
      {{"--version=2"}, "'--version' takes no value"},
      {{"--simulate-camera", "vexa3", "-platform"}, "'-platform' needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    std::string error;
    // The optional's false state means no options came back.
    EXPECT_FALSE(parseCommandLine(c.arguments, error));
    EXPECT_EQ(error.rfind("varnix: " + std::string(c.named) + "\n", 0), 0u) << error;
  }
}
