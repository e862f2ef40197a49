#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Count, mean, spread and extremes of a stream of values, kept in constant
// space. The mean and the spread are updated by Welford's method, so values
// far from zero with a small spread (a centroid at x = 3000.123 ± 0.01)
// keep their digits.
struct RunningStats {
  long count = 0;
  double mean = 0.0;
  double squaredDeviations = 0.0;  // sum of squared deviations from the mean
  double least = std::numeric_limits<double>::infinity();
  double largest = -std::numeric_limits<double>::infinity();

  void add(double value) {
    ++count;
    const double before = value - mean;
    mean += before / static_cast<double>(count);
    squaredDeviations += before * (value - mean);
    least = std::min(least, value);
    largest = std::max(largest, value);
  }

  // Another stream's values as if added here.
  void merge(const RunningStats& other) {
    if (other.count == 0) return;
    if (count == 0) {
      *this = other;
      return;
    }
    const double total = static_cast<double>(count + other.count);
    const double delta = other.mean - mean;
    mean += delta * static_cast<double>(other.count) / total;
    squaredDeviations += other.squaredDeviations + delta * delta * static_cast<double>(count) *
                                                       static_cast<double>(other.count) / total;
    count += other.count;
    least = std::min(least, other.least);
    largest = std::max(largest, other.largest);
  }

  // The sample standard deviation; none below two values.
  std::optional<double> standardDeviation() const {
    if (count < 2) return std::nullopt;
    return std::sqrt(squaredDeviations / static_cast<double>(count - 1));
  }
};
