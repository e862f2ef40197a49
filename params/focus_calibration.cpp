#include "params/focus_calibration.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "measure/local_time.h"
#include "measure/number_text.h"
#include "params/atomic_file.h"
#include "params/parameter_files.h"

namespace {

constexpr int maxNameTries = 100;

// Copies `file` to a name of its own beside it; false with `error` set when
// no copy could be made.
bool keepCopy(const std::filesystem::path& file, std::chrono::system_clock::time_point now,
              std::filesystem::path& keptAs, std::string& error) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const std::string stem = file.stem().string() + "-" + fileTimeStamp(now, StampPrecision::Seconds);
  const std::string extension = file.extension().string();
  for (int n = 1; n <= maxNameTries; ++n) {
    std::string name = stem;
    if (n > 1) name += "-" + std::to_string(n);
    const std::filesystem::path copy = folder / (name += extension);
    std::error_code failure;
    // Without overwrite, an existing copy makes this fail rather than be replaced.
    if (std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none, failure)) {
      keptAs = copy;
      return true;
    }
    if (failure != std::errc::file_exists) {
      error = "cannot copy " + file.string() + " to " + copy.string() + ": " + failure.message();
      return false;
    }
  }
  error = "no free name for a copy of " + file.string();
  return false;
}

}  // namespace

std::string formatFocusPoint(double x, double y) {
  return fixedText(x, 3) + " " + fixedText(y, 3) + "\n";
}

FocusWriteResult writeFocusPointKeepingOld(const std::filesystem::path& file, double x, double y,
                                           std::chrono::system_clock::time_point now) {
  FocusWriteResult result;
  // Far beyond any sensor: a fit gone wrong, not a centre.
  constexpr double farthest = 1e7;
  if (!(std::abs(x) <= farthest && std::abs(y) <= farthest)) {
    result.error = "the centre lies outside any frame";
    return result;
  }
  std::error_code failure;
  const bool existed = std::filesystem::exists(file, failure);
  if (existed && !keepCopy(file, now, result.keptAs, result.error)) return result;

  const std::string contents = formatFocusPoint(x, y);
  errno = 0;
  if (!replaceFileContents(file, contents)) {
    result.error =
        "cannot write " + file.string() + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return result;
  }
  // What the file now says, read back as the program reads it at an opening.
  readFocusPoint(NumberReader(contents), result.focusPoint);
  result.written = true;
  return result;
}
