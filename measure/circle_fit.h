#pragma once

#include <opencv2/core/types.hpp>
#include <optional>
#include <span>

// A circle fitted to points by least squares on their distances from it.
struct CircleFit {
  cv::Point2d center;
  double radius = 0.0;
  double rmsResidual = 0.0;  // root mean square of the points' distances from the circle
  int pointCount = 0;
  // The arc the points cover around the centre: 360 less the largest
  // angular gap between them. A short arc leaves the radius uncertain.
  double arcDegrees = 0.0;
};

// Why no circle was fitted.
enum class NoCircleReason {
  TooFewPoints,  // fewer than minCirclePoints
  Coincident,    // every point at the same place
  Collinear,     // every point on one line, or so nearly that no circle fits
};

struct CircleFitResult {
  std::optional<CircleFit> circle;
  NoCircleReason reason = NoCircleReason::TooFewPoints;  // when there is no circle
};

inline constexpr int minCirclePoints = 5;

// Fits a circle to `points`, in any order: an algebraic fit (Kasa) gives the
// start, and Gauss-Newton on the radial residuals refines it, which removes
// the algebraic fit's pull towards a smaller circle on a short, noisy arc.
CircleFitResult fitCircle(std::span<const cv::Point2d> points);
