#include "measure/alignment_figures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Clock = AlignmentFigures::Clock;
constexpr OverlayCenter center{640.0f, 480.0f};

// The spot of the n-th measurement, on a circle of radius 30 around (700, 400).
SpotResult spotNumber(int n, bool nearEdge = false) {
  SpotMeasurement spot;
  spot.x = 700.0 + 30.0 * std::cos(0.3 * n);
  spot.y = 400.0 + 30.0 * std::sin(0.3 * n);
  spot.halfFluxDiameter = 5.0;
  spot.flags.nearEdge = nearEdge;
  return {spot, {}};
}

}  // namespace

// Feeding the figures as the frame loop would, with R and T pressed and
// released in between.
TEST(AlignmentFigures, CollectsTheRunoutAndTheTrendOnlyWhileSwitchedOn) {
  AlignmentFigures figures;
  Clock::time_point now{};
  int n = 0;
  const auto feed = [&](const SpotResult& measured) {
    now += std::chrono::milliseconds(33);
    figures.add(measured, center, now);
  };
  for (; n < 10; ++n) feed(spotNumber(n));
  EXPECT_EQ(figures.runoutTrack().size(), 0u);
  EXPECT_TRUE(figures.trend().samples().empty());

  figures.setRunoutCollecting(true);
  figures.setTrendShown(true);
  for (; n < 30; ++n) {
    feed(spotNumber(n));
    feed(spotNumber(n, true));                             // near the edge: not on the track
    feed({std::nullopt, NoSpotReason::NothingStandsOut});  // a gap in the trend
  }
  EXPECT_EQ(figures.runoutTrack().size(), 20u);
  ASSERT_TRUE(figures.runout().circle.has_value());
  EXPECT_NEAR(figures.runout().circle->center.x, 700.0, 1e-6);
  EXPECT_NEAR(figures.runout().circle->radius, 30.0, 1e-6);
  EXPECT_EQ(figures.trend().samples().size(), 60u);
  EXPECT_FALSE(figures.trend().distance().current.has_value());
  EXPECT_NEAR(*figures.trend().halfFluxDiameter().best, 5.0, 1e-9);

  // Collecting paused keeps the track; the trend shown again starts afresh.
  figures.setRunoutCollecting(false);
  figures.setTrendShown(false);
  feed(spotNumber(n++));
  figures.setTrendShown(true);
  feed(spotNumber(n++));
  EXPECT_EQ(figures.runoutTrack().size(), 20u);
  EXPECT_EQ(figures.trend().samples().size(), 1u);

  figures.clearRunout();
  EXPECT_EQ(figures.runoutTrack().size(), 0u);
  EXPECT_EQ(figures.runout().reason, NoCircleReason::TooFewPoints);
}
