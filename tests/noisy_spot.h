#pragma once

// A still Gaussian spot in white Gaussian noise, as a camera gives it: the
// known truth of the tests, tools and the precision table that measure a
// spot at the limits of what the pixels allow.

#include <cmath>
#include <opencv2/core.hpp>

// Adds a Gaussian spot of `peak` and `sigma` at `at` (pixel centres at whole
// numbers, sampled at them) to `field` (32 bits, one channel).
inline void addGaussianSpot(cv::Mat& field, cv::Point2d at, double sigma, double peak) {
  const int reach = static_cast<int>(std::ceil(6.0 * sigma));  // beyond, the spot adds nothing
  const cv::Rect around =
      cv::Rect(cvFloor(at.x) - reach, cvFloor(at.y) - reach, 2 * reach + 2, 2 * reach + 2) &
      cv::Rect(cv::Point(), field.size());
  for (int y = around.y; y < around.br().y; ++y)
    for (int x = around.x; x < around.br().x; ++x) {
      const double r2 = (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y);
      field.at<float>(y, x) += static_cast<float>(peak * std::exp(-r2 / (2.0 * sigma * sigma)));
    }
}

// `field` filled with noise of `deviation` around `background` and the spot
// added (none when `peak` is 0), then rounded and clipped to 8 bits into
// `frame`: a background of 0 is clipped at black, as a camera that clips
// its black level gives it.
inline void noisySpotFrame(cv::RNG& rng, cv::Mat& field, cv::Mat& frame, double background, double deviation,
                           cv::Point2d at, double sigma, double peak) {
  rng.fill(field, cv::RNG::NORMAL, background, deviation);
  if (peak > 0.0) addGaussianSpot(field, at, sigma, peak);
  field.convertTo(frame, CV_8U);
}
