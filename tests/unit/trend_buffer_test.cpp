#include "measure/trend_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Clock = TrendBuffer::Clock;
constexpr OverlayCenter center{1000.0f, 500.0f};

std::optional<SpotMeasurement> spotAt(double distance, double hfd) {
  SpotMeasurement spot;
  spot.x = center.cx + distance * 0.6;
  spot.y = center.cy - distance * 0.8;
  spot.halfFluxDiameter = hfd;
  return spot;
}

}  // namespace

// One sample a second for 40 s: the best of the first ten seconds is
// forgotten with them, a missing spot stays a gap, and with no spot at the
// last sample there is no current value.
TEST(TrendBuffer, KeepsTheLastThirtySecondsWithTheirGapsAndTheirCurrentAndBestValues) {
  const Clock::time_point start{};
  TrendBuffer trend;
  for (int second = 0; second <= 40; ++second) {
    std::optional<SpotMeasurement> spot;
    if (second == 5)
      spot = spotAt(0.5, 2.0);
    else if (second != 35)
      spot = spotAt(10.0 + second % 7, 30.0 - 0.25 * second);
    trend.add(start + std::chrono::seconds(second), spot, center);
  }
  const auto& samples = trend.samples();
  ASSERT_EQ(samples.size(), 31u);
  EXPECT_EQ(samples.front().time, start + std::chrono::seconds(10));
  EXPECT_EQ(samples.back().time, start + std::chrono::seconds(40));
  std::vector<int> gaps;
  for (const TrendSample& sample : samples)
    if (!sample.spotFound) gaps.push_back(static_cast<int>((sample.time - start) / std::chrono::seconds(1)));
  EXPECT_EQ(gaps, std::vector<int>{35});

  EXPECT_NEAR(*trend.distance().current, 10.0 + 40 % 7, 1e-6);
  EXPECT_NEAR(*trend.distance().best, 10.0, 1e-6);
  EXPECT_NEAR(*trend.halfFluxDiameter().current, 20.0, 1e-9);
  EXPECT_NEAR(*trend.halfFluxDiameter().best, 20.0, 1e-9);

  trend.add(start + std::chrono::seconds(41), std::nullopt, center);
  EXPECT_FALSE(trend.distance().current.has_value());
  EXPECT_TRUE(trend.distance().best.has_value());

  trend.clear();
  EXPECT_TRUE(trend.samples().empty());
  EXPECT_FALSE(trend.halfFluxDiameter().best.has_value());
}

// Ten measurements a second over 2 h 10 min: the samples keep 30 s, the
// seconds 2 h; a second's figures are its spots' mean and extremes, and the
// longer spans' best is the best second's mean.
TEST(TrendBuffer, SummarisesEachSecondOfTheLastTwoHours) {
  const Clock::time_point start{};
  TrendBuffer trend;
  const int seconds = 2 * 3600 + 600;
  for (int tenth = 0; tenth < 10 * seconds; ++tenth) {
    const int second = tenth / 10;
    std::optional<SpotMeasurement> spot;
    // Second 6000 has no spot at all; the others a distance of 20 + (tenth % 10)
    // but for second 6500, the best, at 2 + (tenth % 10).
    if (second != 6000) spot = spotAt((second == 6500 ? 2.0 : 20.0) + tenth % 10, 4.0);
    trend.add(start + std::chrono::milliseconds(100 * tenth), spot, center);
  }
  const Clock::time_point now = start + std::chrono::milliseconds(100 * (10 * seconds - 1));
  EXPECT_EQ(trend.samples().size(), 301u);
  ASSERT_EQ(trend.seconds().size(), 7200u);
  EXPECT_EQ(trend.seconds().front().start, start + std::chrono::seconds(seconds - 7200));

  const TrendSecond& noSpot = trend.seconds()[6000 - (seconds - 7200)];
  EXPECT_EQ(noSpot.measurements, 10);
  EXPECT_EQ(noSpot.distance.count, 0);
  const TrendSecond& best = trend.seconds()[6500 - (seconds - 7200)];
  EXPECT_EQ(best.distance.count, 10);
  EXPECT_NEAR(best.distance.mean, 6.5, 1e-6);
  EXPECT_NEAR(best.distance.least, 2.0, 1e-6);
  EXPECT_NEAR(best.distance.largest, 11.0, 1e-6);

  EXPECT_NEAR(*trend.distance(TrendSpan::Hours2, now).best, 6.5, 1e-6);
  EXPECT_NEAR(*trend.distance(TrendSpan::Minutes10, now).best, 24.5, 1e-6) << "second 6500 is 1,299 s ago";
  EXPECT_NEAR(*trend.distance(TrendSpan::Seconds30, now).best, 20.0, 1e-6);
  EXPECT_NEAR(*trend.distance(TrendSpan::Hours2, now).current, 29.0, 1e-6);
  EXPECT_EQ(spanLength(TrendSpan::Minutes10), std::chrono::seconds(600));
}
