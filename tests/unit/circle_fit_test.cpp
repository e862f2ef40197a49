/*
 * Tests fitCircle on points made around one fixed true circle. Arcs of several lengths, exact or
 * with Gaussian noise, must give back the centre, radius, residual, point count and arc span.
 * Degenerate point sets must give no circle and the reason why. pointsOnArc makes the arcs with a
 * fixed seed, so the noisy cases see the same noise on every run.
 */
#include "measure/circle_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace {

// A centre far from the origin with fractional parts; exact points must bring it back to within
// 1e-6.
const cv::Point2d trueCenter(1500.5, 900.25);
constexpr double trueRadius = 40.0;

// `count` points on the true circle from 0 to `arcDegrees` (the whole way
// round without repeating the start), moved by Gaussian noise of `noise` px.
std::vector<cv::Point2d> pointsOnArc(int count, double arcDegrees, double noise) {
  // A fresh generator with the same seed on each call, so equal arguments give equal points and
  // the tolerances below hold on every run.
  cv::RNG rng(19);
  const bool round = arcDegrees >= 360.0;
  // A full turn divides by count, so the last point stops one step short of the first. For
  // example, 200 points over 360 degrees lie 1.8 degrees apart and span 358.2, the arc the
  // full-round cases expect. A partial arc divides by count - 1, so both of its ends are on it.
  const double step = arcDegrees / (round ? count : count - 1) * std::numbers::pi / 180.0;
  std::vector<cv::Point2d> points;
  for (int i = 0; i < count; ++i) {
    // The arc starts 0.3 radians round, not at angle zero.
    const double angle = 0.3 + step * i;
    points.emplace_back(trueCenter.x + trueRadius * std::cos(angle) + rng.gaussian(noise),
                        trueCenter.y + trueRadius * std::sin(angle) + rng.gaussian(noise));
  }
  return points;
}

}  // namespace

TEST(CircleFit, FindsTheCircleOfExactAndNoisyArcs) {
  struct Case {
    std::string name;
    std::vector<cv::Point2d> points;
    double tolerance;  // of the centre and the radius
    double rms;        // expected root mean square residual, within a third
    double arcDegrees;
    double arcTolerance;
  };
  std::vector<cv::Point2d> withAGap;
  // Points 1 degree apart, less those whose atan2 angle lies from pi/2 to pi. Dropping that
  // quarter leaves the 269-degree span this case expects.
  for (const cv::Point2d& p : pointsOnArc(360, 360.0, 0.0))
    if (std::atan2(p.y - trueCenter.y, p.x - trueCenter.x) < std::numbers::pi / 2.0) withAGap.push_back(p);
  const Case cases[] = {
      // The noise moves each point by about half a degree around the centre.
      {"noisy, all round", pointsOnArc(200, 360.0, 0.3), 0.1, 0.3, 358.2, 3.0},
      {"noisy, a third of the way round", pointsOnArc(200, 120.0, 0.3), 1.0, 0.3, 120.0, 3.0},
      // Here the algebraic fit alone is 1.7 px short in radius.
      {"noisy, a sixth of the way round", pointsOnArc(200, 60.0, 0.3), 1.0, 0.3, 60.0, 3.0},
      {"exact, all round", pointsOnArc(200, 360.0, 0.0), 1e-6, 0.0, 358.2, 1e-6},
      {"exact, five points", pointsOnArc(5, 90.0, 0.0), 1e-6, 0.0, 90.0, 1e-6},
      {"exact, short arc", pointsOnArc(50, 20.0, 0.0), 1e-6, 0.0, 20.0, 1e-6},
      {"exact, a quarter missing", withAGap, 1e-6, 0.0, 269.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CircleFitResult result = fitCircle(c.points);
    ASSERT_TRUE(result.circle.has_value());
    const CircleFit& fit = *result.circle;
    EXPECT_NEAR(fit.center.x, trueCenter.x, c.tolerance);
    EXPECT_NEAR(fit.center.y, trueCenter.y, c.tolerance);
    EXPECT_NEAR(fit.radius, trueRadius, c.tolerance);
    // The allowance is a third of the expected residual plus 1e-6, so the exact cases, expecting
    // 0, must come out essentially zero.
    EXPECT_NEAR(fit.rmsResidual, c.rms, c.rms / 3.0 + 1e-6);
    EXPECT_EQ(fit.pointCount, static_cast<int>(c.points.size()));
    EXPECT_NEAR(fit.arcDegrees, c.arcDegrees, c.arcTolerance);
  }
}

TEST(CircleFit, SaysWhyNoCircleFitsTooFewRepeatedOrCollinearPoints) {
  struct Case {
    std::string name;
    std::vector<cv::Point2d> points;
    NoCircleReason reason;
  };
  // line rises 0.1 per unit of x, so every point is on one straight line. twoPlaces alternates
  // between two fixed points.
  std::vector<cv::Point2d> line;
  std::vector<cv::Point2d> twoPlaces;
  for (int i = 0; i < 40; ++i) {
    line.emplace_back(3000.0 + 2.5 * i, 1000.3 + 0.1 * 2.5 * i);
    twoPlaces.emplace_back(i % 2 == 0 ? cv::Point2d(10.0, 20.0) : cv::Point2d(30.5, 7.25));
  }
  // Four points on the true circle are still too few, while the five exact points above do fit.
  // Twelve copies of one point are Coincident, and points on one line or in only two places are
  // Collinear.
  const Case cases[] = {
      {"none", {}, NoCircleReason::TooFewPoints},
      {"four", pointsOnArc(4, 360.0, 0.0), NoCircleReason::TooFewPoints},
      {"one place", std::vector<cv::Point2d>(12, cv::Point2d(1234.56, 789.01)), NoCircleReason::Coincident},
      {"a line", line, NoCircleReason::Collinear},
      {"two places", twoPlaces, NoCircleReason::Collinear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CircleFitResult result = fitCircle(c.points);
    EXPECT_FALSE(result.circle.has_value());
    EXPECT_EQ(result.reason, c.reason);
  }
}
