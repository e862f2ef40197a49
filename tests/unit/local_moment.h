#pragma once

#include <chrono>
#include <ctime>

// 2026-12-11 15:43:20.123 in local time, for names and stamps made from it.
inline std::chrono::system_clock::time_point localMoment() {
  std::tm fields{};
  fields.tm_year = 2026 - 1900;
  fields.tm_mon = 11;
  fields.tm_mday = 11;
  fields.tm_hour = 15;
  fields.tm_min = 43;
  fields.tm_sec = 20;
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields)) + std::chrono::milliseconds(123);
}
