#pragma once

// Resident memory of this process over a soak run, and the verdict on its
// growth.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// VmRSS of this process in KiB, from /proc/self/status.
inline std::optional<long> residentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return std::nullopt;
  std::optional<long> kib;
  char line[256] = {};
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long value = 0;
    if (std::strncmp(line, "VmRSS:", 6) == 0 && std::sscanf(line + 6, "%ld", &value) == 1) kib = value;
  }
  std::fclose(status);
  return kib;
}

struct MemorySample {
  int atSeconds = 0;
  long kib = 0;
};

// The first minute lets caches, pools and the first capture runs settle.
// Resident memory then still moves in steps of whole frames (24 MB at
// 3264 x 2448) as frames are in flight between the camera's reader, the
// decoders, the loop, the measurement and the snapshot writer, so one sample
// says little; a leak shows as a level that rises. A minute's level is the
// median of its samples, and growth is the last minute's level over the
// level of the minute after the first.
struct GrowthReport {
  std::optional<long> baselineKiB;  // level of the minute after the first
  long lastMinuteKiB = 0;           // level of the last minute
  long maxAfterSettlingKiB = 0;
  double growthPercent = 0.0;  // of the last minute's level over the baseline
};

inline long medianKiB(std::vector<long> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Runs shorter than settleSeconds + 2 minutes have no last minute apart from
// the baseline's and get no baseline.
inline GrowthReport growthOf(const std::vector<MemorySample>& samples, int settleSeconds = 60) {
  GrowthReport report;
  if (samples.empty() || samples.back().atSeconds < settleSeconds + 120) return report;
  const int end = samples.back().atSeconds;
  std::vector<long> baseline;
  std::vector<long> lastMinute;
  for (const MemorySample& s : samples) {
    if (s.atSeconds < settleSeconds) continue;
    report.maxAfterSettlingKiB = std::max(report.maxAfterSettlingKiB, s.kib);
    if (s.atSeconds < settleSeconds + 60) baseline.push_back(s.kib);
    if (s.atSeconds > end - 60) lastMinute.push_back(s.kib);
  }
  report.baselineKiB = medianKiB(baseline);
  report.lastMinuteKiB = medianKiB(lastMinute);
  report.growthPercent = 100.0 * static_cast<double>(report.lastMinuteKiB - *report.baselineKiB) /
                         static_cast<double>(*report.baselineKiB);
  return report;
}
