#pragma once

#include <chrono>
#include <string>

// ISO 8601 in local time with milliseconds and the offset from UTC:
// 2026-12-11T15:43:20.123+01:00.
std::string isoLocalTime(std::chrono::system_clock::time_point time);

enum class StampPrecision { Seconds, Milliseconds };

// The local time for a file name: 20261211-154320, or 20261211-154320-123
// to the millisecond.
std::string fileTimeStamp(std::chrono::system_clock::time_point time, StampPrecision precision);
