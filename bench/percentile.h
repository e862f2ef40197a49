#pragma once

// The benchmarks' order statistics over a run's samples.

#include <algorithm>
#include <cmath>
#include <vector>

// The value at `fraction` (0 to 1) of the sorted samples, the nearest rank;
// 0 without samples.
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[std::min(at, values.size() - 1)];
}
