#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <vector>

// A background's level and the standard deviation of its noise, robust
// against the few bright pixels of a spot or a star.
struct Background {
  double level = 0.0;      // the median
  double deviation = 0.0;  // of the noise
};

// Counts of 8-bit values.
class ByteHistogram {
 public:
  void add(std::uint8_t value) { ++counts_[value]; }
  void addAll(const cv::Mat& bytes);  // 8 bits, one channel
  // More than a sixth of the values are black: the camera clips its black
  // level, and the noise below it is lost.
  bool clippedAtBlack() const;
  // The median and the noise's deviation from the upper half (the 84th
  // percentile less the median), or where the black level is clipped, from
  // the upper tail alone (the 97.7th less the 84th percentile), which the
  // clipping leaves as it was. Percentiles of the values taken as spread
  // evenly over their grey level, so noise of a grey level or two is not
  // rounded away. For Gaussian noise the deviation is its standard deviation.
  Background background() const;

 private:
  double percentile(double share) const;

  std::array<std::int64_t, 256> counts_{};
};

// The median and the upper half's deviation of continuous values; reorders them.
Background backgroundOf(std::vector<float>& values);
