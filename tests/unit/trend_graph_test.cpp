#include "measure/trend_graph.h"

#include <gtest/gtest.h>

#include <deque>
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

namespace {

TrendSecond secondAt(Clock::time_point start, const std::vector<double>& distances) {
  TrendSecond second;
  second.start = start;
  second.measurements = distances.empty() ? 5 : static_cast<int>(distances.size());
  for (const double distance : distances) second.distance.add(distance);
  return second;
}

}  // namespace

// A 10-minute span drawn in 60 columns takes ten seconds a column; a
// second without a spot and a pause in the measuring break the line.
TEST(TrendGraph, DrawsTheLongerSpansSecondBySecondAtMostAPointAColumn) {
  const Clock::time_point now = Clock::time_point{} + std::chrono::hours(3);
  const std::chrono::seconds span = std::chrono::minutes(10);
  const Clock::time_point start = now - span;
  std::deque<TrendSecond> seconds = {secondAt(start - std::chrono::seconds(1), {90.0})};
  // Seconds 0 to 19: two columns; 2 and 4 in each, but 1 and 9 in second 15.
  for (int s = 0; s < 20; ++s)
    seconds.push_back(
        secondAt(start + std::chrono::seconds(s), s == 15 ? std::vector{1.0, 9.0} : std::vector{2.0, 4.0}));
  seconds.push_back(secondAt(start + std::chrono::seconds(20), {}));  // no spot
  seconds.push_back(secondAt(start + std::chrono::seconds(21), {3.0}));
  // Measuring off from second 22 until the last ten seconds of the span.
  for (int s = 590; s < 600; ++s) seconds.push_back(secondAt(start + std::chrono::seconds(s), {6.0}));

  const TrendBandPlot plot = plotTrendSeconds(seconds, &TrendSecond::distance, now, span, 60);
  EXPECT_DOUBLE_EQ(plot.scaleTop, 10.0) << "the 90 before the span does not count";
  ASSERT_EQ(plot.runs.size(), 3u);
  ASSERT_EQ(plot.runs[0].size(), 2u);
  EXPECT_DOUBLE_EQ(plot.runs[0][0].x, 0.0);
  EXPECT_NEAR(plot.runs[0][0].mean, 0.3, 1e-12);
  EXPECT_NEAR(plot.runs[0][0].low, 0.2, 1e-12);
  EXPECT_NEAR(plot.runs[0][0].high, 0.4, 1e-12);
  EXPECT_NEAR(plot.runs[0][1].x, 10.0 / 600.0, 1e-12);
  EXPECT_NEAR(plot.runs[0][1].low, 0.1, 1e-12);
  EXPECT_NEAR(plot.runs[0][1].high, 0.9, 1e-12);
  EXPECT_EQ(plot.runs[1].size(), 1u);
  EXPECT_NEAR(plot.runs[1][0].mean, 0.3, 1e-12);
  EXPECT_EQ(plot.runs[2].size(), 1u);
  EXPECT_NEAR(plot.runs[2][0].x, 590.0 / 600.0, 1e-12);

  // With a column per second, every second is a point of its own.
  EXPECT_EQ(plotTrendSeconds(seconds, &TrendSecond::distance, now, span, 600).runs[0].size(), 20u);
  EXPECT_TRUE(plotTrendSeconds({}, &TrendSecond::distance, now, span, 60).runs.empty());
}
