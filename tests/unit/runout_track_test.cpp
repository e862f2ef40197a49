/*
 * Checks that RunoutTrack keeps only its last maxPoints spots, refuses spots flagged near the edge
 * and fits a circle to what it keeps. It also checks that clear() empties it and that a fit then
 * needs a fifth point.
 */
#include "measure/runout_track.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SpotMeasurement spotOnCircle(cv::Point2d center, double radius, int index, bool nearEdge = false) {
  SpotMeasurement spot;
  // Points step 0.01 rad along the circle, so index i lies i/100 rad around it.
  spot.x = center.x + radius * std::cos(0.01 * index);
  spot.y = center.y + radius * std::sin(0.01 * index);
  spot.flags.nearEdge = nearEdge;
  return spot;
}

}  // namespace

// The older points lie on another circle, and spots near the edge far off
// any circle: the fit sees neither.
TEST(RunoutTrack, FitsTheLastPointsAwayFromTheEdgeAndForgetsThemWhenCleared) {
  const cv::Point2d earlier(100.0, 100.0);
  const cv::Point2d later(500.5, 400.25);
  RunoutTrack track;
  // 500 spots on the earlier circle, which the maxPoints newer spots must all push out for the fit
  // to match the later circle.
  for (int i = 0; i < 500; ++i) EXPECT_TRUE(track.add(spotOnCircle(earlier, 10.0, i)));
  for (int i = 0; i < static_cast<int>(RunoutTrack::maxPoints); ++i) {
    EXPECT_TRUE(track.add(spotOnCircle(later, 40.0, i)));
    if (i % 10 == 0) {
      // add returns false for a near-edge spot.
      EXPECT_FALSE(track.add(spotOnCircle({3.0, 3.0}, 2.0, i, true)));
    }
  }
  EXPECT_EQ(track.size(), RunoutTrack::maxPoints);
  const CircleFitResult result = track.fit();
  ASSERT_TRUE(result.circle.has_value());
  EXPECT_NEAR(result.circle->center.x, later.x, 1e-6);
  EXPECT_NEAR(result.circle->center.y, later.y, 1e-6);
  EXPECT_NEAR(result.circle->radius, 40.0, 1e-6);
  EXPECT_EQ(result.circle->pointCount, static_cast<int>(RunoutTrack::maxPoints));

  track.clear();
  EXPECT_EQ(track.size(), 0u);
  // Indices 0, 100, 200 and 300 put the four points a radian apart, so only their count keeps the
  // fit from succeeding.
  for (int i = 0; i < 4; ++i) track.add(spotOnCircle(later, 40.0, 100 * i));
  EXPECT_EQ(track.fit().reason, NoCircleReason::TooFewPoints);
  track.add(spotOnCircle(later, 40.0, 400));
  EXPECT_TRUE(track.fit().circle.has_value());
}
