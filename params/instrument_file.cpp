/*
 * Reads and writes the instrument settings file of `name value` lines. readInstrumentSettings
 * splits the text into lines, strips comments and blanks, and passes each line to applyLine, which
 * looks up the name, parses the value with parseDecimal and checks its range, or returns why the
 * line is skipped. loadInstrumentSettings reads at most readLimit bytes before parsing;
 * formatInstrumentSettings writes the same form back for saveInstrumentSettings.
 */
#include "params/instrument_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

#include "params/atomic_file.h"

namespace {

constexpr std::size_t readLimit = 64 * 1024;

enum class Name { PixelPitch, Magnification, FocalLength, Autocollimation };

struct NameEntry {
  std::string_view text;
  Name name;
};

// Matched exactly and case-sensitively against the line's first word.
constexpr std::array<NameEntry, 4> names = {{
    {"pixel_pitch_um", Name::PixelPitch},
    {"magnification", Name::Magnification},
    {"focal_length_mm", Name::FocalLength},
    {"autocollimation", Name::Autocollimation},
}};

// Newline is not blank: lines are split on '\n' first, and the '\r' of a CRLF line end is trimmed
// here.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits off the first word; the rest keeps its leading blanks trimmed.
std::string_view takeWord(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  // Example: "magnification  2.5 x" gives "magnification" and leaves "2.5 x"; a second call takes
  // "2.5" and leaves "x", which makes the line malformed.
  const std::string_view word = text.substr(0, end);
  text = trimmed(text.substr(end));
  return word;
}

// Applies one line; nullopt when used, else why not.
std::optional<IgnoredLine::Why> applyLine(std::string_view line, InstrumentSettings& settings) {
  std::string_view rest = line;
  const std::string_view nameText = takeWord(rest);
  const std::string_view valueText = takeWord(rest);
  const NameEntry* entry = nullptr;
  for (const NameEntry& candidate : names)
    if (candidate.text == nameText) entry = &candidate;
  // A lone word counts as malformed rather than unknown, since it has no value.
  if (entry == nullptr)
    return valueText.empty() ? IgnoredLine::Why::Malformed : IgnoredLine::Why::UnknownName;
  const std::optional<double> value = parseDecimal(valueText);
  if (!value || !rest.empty()) return IgnoredLine::Why::Malformed;
  switch (entry->name) {
    case Name::PixelPitch:
      if (!pixelPitchRange.holds(*value)) return IgnoredLine::Why::OutOfRange;
      settings.pixelPitchUm = *value;
      break;
    case Name::Magnification:
      if (!magnificationRange.holds(*value)) return IgnoredLine::Why::OutOfRange;
      settings.magnification = *value;
      break;
    case Name::FocalLength:
      if (!focalLengthRange.holds(*value)) return IgnoredLine::Why::OutOfRange;
      settings.focalLengthMm = *value;
      break;
    case Name::Autocollimation:
      // Only exactly 0 or 1; "1.0" and "1e0" parse to 1 and are accepted.
      if (*value != 0.0 && *value != 1.0) return IgnoredLine::Why::OutOfRange;
      settings.autocollimation = *value == 1.0;
      break;
  }
  return std::nullopt;
}

std::string shortestText(double value) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  // Without a precision, to_chars writes the shortest text that reads back to the same double.
  return error == std::errc() ? std::string(text.data(), end) : std::string("0");
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  // from_chars takes no plus sign and reads hexadecimal floats only when asked.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this check "+-3" would reach from_chars as "-3" and be accepted.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text; isfinite refuses "inf" and "nan", which from_chars would
  // accept.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

InstrumentFileReading readInstrumentSettings(std::string_view contents) {
  InstrumentFileReading reading;
  // Text given directly always counts as found; only loadInstrumentSettings can return found
  // false.
  reading.found = true;
  int number = 0;
  while (!contents.empty()) {
    // Counted before blank and comment lines are skipped, so numbers match the file's lines from
    // 1.
    ++number;
    const std::size_t lineEnd = contents.find('\n');
    std::string_view line = contents.substr(0, lineEnd);
    // A last line without '\n' is still read, and a trailing '\n' adds no empty line.
    contents = lineEnd == std::string_view::npos ? std::string_view() : contents.substr(lineEnd + 1);
    if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
      line = line.substr(0, comment);
    line = trimmed(line);
    if (line.empty()) continue;
    if (const auto why = applyLine(line, reading.settings)) reading.ignored.push_back({number, *why});
  }
  return reading;
}

InstrumentFileReading loadInstrumentSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string contents(readLimit, '\0');
  // A file shorter than the limit ends the read early, which is no error.
  in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (in.bad()) return {};
  // Bytes past the limit are never seen, so a line cut at the limit is parsed as it stands.
  contents.resize(static_cast<std::size_t>(in.gcount()));
  return readInstrumentSettings(contents);
}

std::string formatInstrumentSettings(const InstrumentSettings& settings) {
  std::string text = "# Varnix instrument settings: name value, one a line\n";
  // Unset optional settings get no line, so reading the file back leaves them unset.
  if (settings.pixelPitchUm) text += "pixel_pitch_um " + shortestText(*settings.pixelPitchUm) + "\n";
  text += "magnification " + shortestText(settings.magnification) + "\n";
  if (settings.focalLengthMm) text += "focal_length_mm " + shortestText(*settings.focalLengthMm) + "\n";
  text += std::string("autocollimation ") + (settings.autocollimation ? "1" : "0") + "\n";
  return text;
}

bool saveInstrumentSettings(const std::filesystem::path& file, const InstrumentSettings& settings) {
  return replaceFileContents(file, formatInstrumentSettings(settings));
}

std::string ignoredLineNumbers(const std::vector<IgnoredLine>& ignored) {
  std::string text;
  for (std::size_t i = 0; i < ignored.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(ignored[i].number);
  }
  return text;
}
