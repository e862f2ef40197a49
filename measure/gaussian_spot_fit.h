#pragma once

#include <opencv2/core/mat.hpp>
#include <optional>

// A round Gaussian spot on a flat background:
// background + amplitude * exp(-r^2 / (2 sigma^2)), r from (x, y).
struct GaussianSpot {
  double x = 0.0;  // pixel centres at whole numbers
  double y = 0.0;
  double amplitude = 0.0;
  double sigma = 0.0;
  double background = 0.0;
  double residualRms = 0.0;  // of the pixels fitted, after the fit
};

// The least-squares fit of a Gaussian spot to `image` (32 bits, one
// channel), which for white Gaussian noise is the most precise estimate of
// its position there is: it reaches the Cramer-Rao bound where a centroid
// loses to the noise in its wings and, for a spot of a pixel or two, to the
// pixel grid. Fitted in a square of about 3.5 sigma around `start`, which
// gives the first guess of every parameter. Nothing when the fit does not
// settle on a spot within that square.
std::optional<GaussianSpot> fitGaussianSpot(const cv::Mat& image, const GaussianSpot& start);
