/*
 * Estimates a background's level and noise deviation from percentiles. ByteHistogram counts 8-bit
 * values and interpolates inside each grey level. backgroundOf gets its percentiles from floats by
 * partial sorting.
 */
#include "measure/spot_noise.h"

#include <algorithm>
#include <cstddef>

namespace {

// The shares of a Gaussian below one and two standard deviations above its mean.
constexpr double oneDeviationAbove = 0.841345;
// One and two deviations above the median lie at these shares, so the differences between their
// percentiles estimate a deviation.
constexpr double twoDeviationsAbove = 0.977250;
// More than this share of black values is a clipped black level.
constexpr double clippedShare = 1.0 - oneDeviationAbove;

}  // namespace

void ByteHistogram::addAll(const cv::Mat& bytes) {
  for (int i = 0; i < bytes.rows; ++i) {
    const std::uint8_t* row = bytes.ptr<std::uint8_t>(i);
    for (int j = 0; j < bytes.cols; ++j) ++counts_[row[j]];
  }
}

double ByteHistogram::percentile(double share) const {
  std::int64_t total = 0;
  for (const std::int64_t count : counts_) total += count;
  const double wanted = share * static_cast<double>(total);
  double below = 0.0;
  for (std::size_t level = 0; level < counts_.size(); ++level) {
    const auto count = static_cast<double>(counts_[level]);
    if (count > 0.0 && below + count >= wanted)
      return static_cast<double>(level) - 0.5 + (wanted - below) / count;
    below += count;
  }
  // This is reached when the histogram is empty, since wanted is then 0 and no count is positive.
  return 0.0;
}

bool ByteHistogram::clippedAtBlack() const {
  std::int64_t total = 0;
  for (const std::int64_t count : counts_) total += count;
  return total > 0 && static_cast<double>(counts_[0]) > clippedShare * static_cast<double>(total);
}

Background ByteHistogram::background() const {
  const double median = percentile(0.5);
  const double oneAbove = percentile(oneDeviationAbove);
  const double deviation = clippedAtBlack() ? percentile(twoDeviationsAbove) - oneAbove : oneAbove - median;
  return {median, std::max(0.0, deviation)};
}

Background backgroundOf(std::vector<float>& values) {
  if (values.empty()) return {};
  const auto at = [&](double share) {
    const auto nth =
        values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), nth, values.end());
    return static_cast<double>(*nth);
  };
  const double median = at(0.5);
  return {median, std::max(0.0, at(oneDeviationAbove) - median)};
}
