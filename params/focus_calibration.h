#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "overlay/overlay_records.h"

// Writing a new optical centre into the calibration file, which until then
// only a workshop's own tools wrote: the old file is kept first, so a
// calibration made by mistake can be undone by hand.
struct FocusWriteResult {
  bool written = false;
  FocusPoint focusPoint;         // as the file now holds it, when written
  std::filesystem::path keptAs;  // the old file's copy; empty when there was none
  std::string error;             // why not, when not written
};

// "x y" with three decimals and a line end: what the calibration reader takes.
std::string formatFocusPoint(double x, double y);

// Copies an existing `file` byte for byte to focus-YYYYMMDD-HHMMSS.txt
// beside it (local time of `now`; -2, -3, ... after the stamp when that name
// is taken, so no earlier copy is ever replaced), then replaces `file`
// atomically with the new centre. When either step fails, `file` is as it
// was and the result says why.
FocusWriteResult writeFocusPointKeepingOld(const std::filesystem::path& file, double x, double y,
                                           std::chrono::system_clock::time_point now);
