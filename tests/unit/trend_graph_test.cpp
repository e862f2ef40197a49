#include "measure/trend_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = TrendBuffer::Clock;
using std::chrono::milliseconds;

TrendSample sample(Clock::time_point time, std::optional<double> distance) {
  return {time, distance.has_value(), distance.value_or(0.0), 4.0};
}

}  // namespace

TEST(TrendGraph, ScalesToARoundNumberAtOrAboveTheLargestValue) {
  const struct {
    double largest;
    double top;
  } cases[] = {{0.0, 1.0},   {-3.0, 1.0},    {0.7, 0.8},   {1.0, 1.0},     {1.01, 1.5},
               {2.0, 2.0},   {3.2, 4.0},     {5.0, 5.0},   {7.5, 8.0},     {8.5, 10.0},
               {42.0, 50.0}, {224.0, 300.0}, {0.03, 0.03}, {0.012, 0.015}, {1e6 + 1, 1.5e6}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundScaleTop(c.largest), c.top) << c.largest;
}

// Samples every 100 ms, with a spot missing, a pause in the measuring and
// one sample older than the graph's span.
TEST(TrendGraph, PlacesTheSamplesOverTheSpanAndBreaksTheLineAtGapsAndPauses) {
  const Clock::time_point now = Clock::time_point{} + std::chrono::seconds(100);
  const Clock::time_point start = now - TrendBuffer::span;
  std::deque<TrendSample> samples = {sample(start - milliseconds(100), 50.0)};
  for (int i = 0; i < 5; ++i) samples.push_back(sample(start + milliseconds(100 * i), 2.0 * i));
  samples.push_back(sample(start + milliseconds(500), std::nullopt));
  samples.push_back(sample(start + milliseconds(600), 3.0));
  samples.push_back(sample(start + milliseconds(700), 4.0));
  // The measurement off for most of the span, then on again up to now.
  samples.push_back(sample(now - milliseconds(100), 6.0));
  samples.push_back(sample(now, 1.0));

  const TrendPlot plot = plotTrend(samples, &TrendSample::distance, now);
  // Largest shown is 8: the 50 before the span does not count.
  EXPECT_DOUBLE_EQ(plot.scaleTop, 8.0);
  ASSERT_EQ(plot.runs.size(), 3u);
  EXPECT_EQ(plot.runs[0].size(), 5u);
  EXPECT_EQ(plot.runs[1].size(), 2u);
  EXPECT_EQ(plot.runs[2].size(), 2u);
  EXPECT_DOUBLE_EQ(plot.runs[0].front().x, 0.0);
  EXPECT_DOUBLE_EQ(plot.runs[0].front().y, 0.0);
  EXPECT_NEAR(plot.runs[0].back().x, 0.4 / 30.0, 1e-12);
  EXPECT_DOUBLE_EQ(plot.runs[0].back().y, 1.0);
  EXPECT_DOUBLE_EQ(plot.runs[2].back().x, 1.0);
  EXPECT_DOUBLE_EQ(plot.runs[2].back().y, 0.125);

  const TrendPlot diameter = plotTrend(samples, &TrendSample::halfFluxDiameter, now);
  EXPECT_DOUBLE_EQ(diameter.scaleTop, 4.0);
  EXPECT_DOUBLE_EQ(diameter.runs[0].front().y, 1.0);
  EXPECT_TRUE(plotTrend({}, &TrendSample::distance, now).runs.empty());
}
