/*
 * Loads the calibration point and the overlay's numeric parameters from text files through
 * NumberReader, and writes the parameters back in the order they are read, so a saved file reads
 * back into the same values. The load functions only open the file and hand the reader on to the
 * read functions, which also accept text already in memory.
 */
#include "params/parameter_files.h"

#include <array>
#include <utility>

#include "params/atomic_file.h"

FocusFileReading loadFocusPoint(const std::filesystem::path& file, FocusPoint& focusPoint) {
  std::optional<NumberReader> reader = NumberReader::open(file);
  if (!reader) return FocusFileReading::Missing;
  // Two floats make one whole pair: a file holding only "1.5" reads one value, sets x alone and
  // reports Incomplete.
  return readFocusPoint(std::move(*reader), focusPoint) >= 2 ? FocusFileReading::Read
                                                             : FocusFileReading::Incomplete;
}

int readFocusPoint(NumberReader contents, FocusPoint& focusPoint) {
  // A second pair, when present, replaces the first.
  const std::array<float*, 4> destinations = {&focusPoint.x, &focusPoint.y, &focusPoint.x, &focusPoint.y};
  int read = 0;
  for (float* destination : destinations) {
    const std::optional<float> value = contents.readFloat();
    if (!value) break;
    *destination = *value;
    ++read;
  }
  return read;
}

void loadOverlayParameters(const std::filesystem::path& file, OverlayRecords& records) {
  if (std::optional<NumberReader> reader = NumberReader::open(file))
    readOverlayParameters(std::move(*reader), records);
}

void readOverlayParameters(NumberReader contents, OverlayRecords& records) {
  for (const NumericValueInfo& row : numericValueTable()) {
    const std::optional<int> value = contents.readInt();
    // Stopping at the first unreadable value leaves that row and every later row as it was.
    if (!value) return;
    numericValue(records, row.value) = *value;
  }
}

std::string formatOverlayParameters(const OverlayRecords& records) {
  std::string text;
  for (const NumericValueInfo& row : numericValueTable()) {
    if (!text.empty()) text += ' ';
    text += std::to_string(numericValue(records, row.value));
  }
  return text;
}

bool saveOverlayParameters(const std::filesystem::path& file, const OverlayRecords& records) {
  return replaceFileContents(file, formatOverlayParameters(records));
}
