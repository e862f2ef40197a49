#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/instrument_units.h"

// The instrument settings beside the other two parameter files.
inline constexpr const char* instrumentFileName = "instrument.txt";

// A line of the file that was not used, and why.
struct IgnoredLine {
  enum class Why { Malformed, UnknownName, OutOfRange };
  int number = 0;  // counted from 1
  Why why = Why::Malformed;
};

struct InstrumentFileReading {
  bool found = false;  // the file could be opened
  InstrumentSettings settings;
  std::vector<IgnoredLine> ignored;
};

// One `name value` pair per line; `#` starts a comment, blank lines are
// fine. The names are pixel_pitch_um, magnification, focal_length_mm and
// autocollimation (0 or 1). A line that cannot be read, an unknown name or a
// value out of its range is ignored and listed; the rest is used, a later
// line winning over an earlier one of the same name. Numbers have a decimal
// point whatever the locale.
InstrumentFileReading readInstrumentSettings(std::string_view contents);
// The same from a file; a missing file gives the defaults, not found. Only
// the first 64 KiB are read: the file holds four short lines.
InstrumentFileReading loadInstrumentSettings(const std::filesystem::path& file);

// The settings as the file holds them: a comment line, then a line for each
// setting that is set, numbers in their shortest exact form.
std::string formatInstrumentSettings(const InstrumentSettings& settings);
// Replaces the file atomically; false, with the old file untouched, when it
// cannot be written.
bool saveInstrumentSettings(const std::filesystem::path& file, const InstrumentSettings& settings);

// "3" or "3, 7, 9": the numbers of the lines ignored, for a notice.
std::string ignoredLineNumbers(const std::vector<IgnoredLine>& ignored);

// A decimal number with a point, optional sign and exponent, and nothing
// else; nullopt when the text is not one or not finite. Locale-independent.
std::optional<double> parseDecimal(std::string_view text);
