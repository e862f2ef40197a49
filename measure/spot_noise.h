#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <vector>

// A background's level and the standard deviation of its noise, robust
// against the few bright pixels of a spot or a star. The deviation is taken
// from the upper half alone (the 84th percentile less the median), which
// stays right where the camera clips its black level and the lower half of
// the noise is lost; for Gaussian noise it equals the standard deviation.
struct Background {
  double level = 0.0;      // the median
  double deviation = 0.0;  // of the noise
};

// Counts of 8-bit values.
class ByteHistogram {
 public:
  void add(std::uint8_t value) { ++counts_[value]; }
  void addAll(const cv::Mat& bytes);  // 8 bits, one channel
  // Percentiles of the values taken as spread evenly over their grey level,
  // so that noise of a grey level or two is not rounded away.
  Background background() const;

 private:
  double percentile(double share) const;

  std::array<std::int64_t, 256> counts_{};
};

// The same for continuous values; reorders them.
Background backgroundOf(std::vector<float>& values);
