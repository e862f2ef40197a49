/*
 * Formats a system-clock time as local-time text: either ISO 8601 with milliseconds and the UTC
 * offset, or a compact stamp for file names. Both split the time once into broken-down local
 * fields and a millisecond remainder, then print them with snprintf.
 */
#include "measure/local_time.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

using Clock = std::chrono::system_clock;

struct LocalTime {
  std::tm fields{};
  int milliseconds = 0;
};

LocalTime localTime(Clock::time_point time) {
  const auto sinceEpoch = time.time_since_epoch();
  // Flooring rather than truncating keeps seconds and milliseconds consistent before the epoch.
  // For example, -0.3 s floors to -1 s, which leaves 700 ms.
  const std::time_t seconds =
      Clock::to_time_t(Clock::time_point(std::chrono::floor<std::chrono::seconds>(sinceEpoch)));
  LocalTime local;
  localtime_r(&seconds, &local.fields);
  local.milliseconds = static_cast<int>((std::chrono::floor<std::chrono::milliseconds>(sinceEpoch) -
                                         std::chrono::floor<std::chrono::seconds>(sinceEpoch))
                                            .count());
  return local;
}

}  // namespace

std::string isoLocalTime(Clock::time_point time) {
  const LocalTime local = localTime(time);
  // tm_gmtoff is in seconds east of UTC. For example, -12600 becomes -210 minutes, which prints as
  // -03:30.
  const long offsetMinutes = local.fields.tm_gmtoff / 60;
  const long absoluteMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                local.fields.tm_year + 1900, local.fields.tm_mon + 1, local.fields.tm_mday,
                local.fields.tm_hour, local.fields.tm_min, local.fields.tm_sec, local.milliseconds,
                offsetMinutes < 0 ? '-' : '+', absoluteMinutes / 60, absoluteMinutes % 60);
  return text.data();
}

std::string fileTimeStamp(Clock::time_point time, StampPrecision precision) {
  const LocalTime local = localTime(time);
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", local.fields.tm_year + 1900,
                local.fields.tm_mon + 1, local.fields.tm_mday, local.fields.tm_hour, local.fields.tm_min,
                local.fields.tm_sec);
  std::string stamp = text.data();
  if (precision == StampPrecision::Milliseconds) {
    // The millisecond suffix reuses the same buffer, after the seconds part has already been
    // copied into stamp.
    std::snprintf(text.data(), text.size(), "-%03d", local.milliseconds);
    stamp += text.data();
  }
  return stamp;
}
