// The spot at the limits of what the pixels allow: faint and small spots in
// white Gaussian noise, found, and measured to the Cramér–Rao bound
// sigma_n / (A * sqrt(pi / 2)) per axis, without bias at any sub-pixel
// phase, on a normal background and on one clipped at black. Every case has
// its own seed; the crops around the spot are small where the property
// allows, as the whole-frame search is the same on any size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "measure/spot_measurement.h"
#include "tests/noisy_spot.h"

namespace {

enum class Black { Normal, Clipped };

struct SpotCase {
  double sigma;       // the spot's width, pixels
  double snr;         // its peak over the noise
  cv::Point2d phase;  // sub-pixel position
  Black black = Black::Normal;
};

constexpr double noiseDeviation = 3.0;
constexpr double normalBackground = 40.0;

// Grey frames: the noise is the brightness's as drawn.
class SpotFrames {
 public:
  SpotFrames(cv::Size size, std::uint64_t seed) : rng_(seed), field_(size, CV_32F) {}

  // Noise, clipped at black when asked, and a Gaussian spot of `sigma` and
  // `peak` at `at` (none when the peak is 0), in 8 bits.
  const cv::Mat& next(cv::Point2d at, double sigma, double peak, Black black = Black::Normal,
                      double noise = noiseDeviation) {
    noisySpotFrame(rng_, field_, frame_, black == Black::Clipped ? 0.0 : normalBackground, noise, at, sigma,
                   peak);
    return frame_;
  }

 private:
  cv::RNG rng_;
  cv::Mat field_;
  cv::Mat frame_;
};

double boundFor(double snr) {
  return 1.0 / (snr * std::sqrt(std::numbers::pi / 2.0));
}

std::string nameOf(const SpotCase& c) {
  return "sigma " + std::to_string(c.sigma) + ", peak " + std::to_string(c.snr) + " x noise, phase " +
         std::to_string(c.phase.x) + " " + std::to_string(c.phase.y) +
         (c.black == Black::Clipped ? ", clipped at black" : "");
}

struct Figures {
  int found = 0;
  cv::Point2d bias;
  double deviation = 0.0;  // per axis, the root of the mean of both variances
  double meanSnr = 0.0;
};

// measureSpot() on `frames` frames of the case, in a crop about the spot.
Figures measureCase(const SpotCase& c, int frames, std::uint64_t seed) {
  const int side = 96 + 2 * static_cast<int>(std::ceil(5.0 * c.sigma));
  const cv::Point2d at(side / 2.0 + c.phase.x, side / 2.0 + c.phase.y);
  SpotFrames source({side, side}, seed);
  Figures figures;
  cv::Point2d sum, squares;
  double snrSum = 0.0;
  for (int i = 0; i < frames; ++i) {
    const auto spot = measureSpot(source.next(at, c.sigma, c.snr * noiseDeviation, c.black)).spot;
    if (!spot || std::hypot(spot->x - at.x, spot->y - at.y) > 3.0) continue;
    ++figures.found;
    const cv::Point2d error(spot->x - at.x, spot->y - at.y);
    sum += error;
    squares += cv::Point2d(error.x * error.x, error.y * error.y);
    snrSum += spot->signalToNoise;
  }
  if (figures.found < 2) return figures;
  const double n = figures.found;
  figures.bias = sum / n;
  const double varianceX = (squares.x - n * figures.bias.x * figures.bias.x) / (n - 1);
  const double varianceY = (squares.y - n * figures.bias.y * figures.bias.y) / (n - 1);
  figures.deviation = std::sqrt((varianceX + varianceY) / 2.0);
  figures.meanSnr = snrSum / n;
  return figures;
}

}  // namespace

// A peak of 8 times the noise is found in at least 95 % of frames, whatever
// the spot's width.
TEST(SpotLimits, FindsASpotEightTimesTheNoiseInNearlyEveryFrame) {
  const SpotCase cases[] = {{1.0, 8.0, {0.3, 0.7}},
                            {2.0, 8.0, {0.3, 0.7}},
                            {4.0, 8.0, {0.3, 0.7}},
                            {8.0, 8.0, {0.3, 0.7}},
                            {1.0, 8.0, {0.5, 0.5}, Black::Clipped}};
  std::uint64_t seed = 100;
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(nameOf(c));
    constexpr int frames = 100;
    const Figures figures = measureCase(c, frames, ++seed);
    EXPECT_GE(figures.found, 95);
  }
}

// At 20 times the noise the spread per axis stays within 1.5 times the
// bound, and the mean within 0.02 px of the truth at every sub-pixel phase,
// on a normal background and on one clipped at black, where the noise below
// black is lost; a centroid's pixel-phase bias on a spot of a pixel or two
// would break both. The signal-to-noise ratio is A sqrt(pi) sigma / sigma_n.
TEST(SpotLimits, MeasuresASpotTwentyTimesTheNoiseToItsBoundWithoutBias) {
  const Black clipped = Black::Clipped;
  const SpotCase cases[] = {
      {1.0, 20.0, {0.0, 0.0}},
      {1.0, 20.0, {0.25, 0.25}},
      {1.0, 20.0, {0.5, 0.5}},
      {1.0, 20.0, {0.25, 0.5}},
      {2.0, 20.0, {0.0, 0.0}},
      {2.0, 20.0, {0.25, 0.25}},
      {2.0, 20.0, {0.5, 0.5}},
      {1.5, 20.0, {0.25, 0.0}},
      {4.0, 20.0, {0.3, 0.7}},
      {8.0, 20.0, {0.3, 0.7}},
      {1.0, 67.0, {0.25, 0.25}},
      {1.0, 20.0, {0.0, 0.0}, clipped},
      {1.0, 20.0, {0.25, 0.25}, clipped},
      {1.0, 20.0, {0.5, 0.5}, clipped},
      {2.0, 20.0, {0.25, 0.5}, clipped},
      {4.0, 20.0, {0.25, 0.0}, clipped},
  };
  std::uint64_t seed = 200;
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(nameOf(c));
    constexpr int frames = 120;
    const Figures figures = measureCase(c, frames, ++seed);
    ASSERT_EQ(figures.found, frames);
    EXPECT_LT(std::abs(figures.bias.x), 0.02);
    EXPECT_LT(std::abs(figures.bias.y), 0.02);
    EXPECT_LT(figures.deviation, 1.5 * boundFor(c.snr));
    if (c.black == Black::Normal) {
      const double snr = c.snr * std::sqrt(std::numbers::pi) * c.sigma;
      EXPECT_NEAR(figures.meanSnr, snr, 0.1 * snr);
    }
  }
}

// The whole-frame search: a faint spot in a corner of a 3840 x 2160 frame is
// found, and nothing in frames of pure noise (nor on a lone hot pixel), with
// the noise measured from each frame whatever its level.
TEST(SpotLimits, FindsAFaintSpotInACornerAndNothingInPureNoiseOrOnAHotPixel) {
  SpotFrames large({3840, 2160}, 400);
  const cv::Point2d corners[] = {{5.3, 4.6}, {3834.6, 2155.5}};
  for (const cv::Point2d& corner : corners)
    for (int i = 0; i < 3; ++i) {
      const auto spot = measureSpot(large.next(corner, 1.0, 8.0 * noiseDeviation)).spot;
      ASSERT_TRUE(spot.has_value()) << corner << " frame " << i;
      EXPECT_NEAR(spot->x, corner.x, 0.5);
      EXPECT_NEAR(spot->y, corner.y, 0.5);
      EXPECT_TRUE(spot->flags.nearEdge);
    }

  SpotFrames frames({1920, 1080}, 401);
  struct NoiseCase {
    double sigma;
    Black black;
  };
  for (const NoiseCase& c : {NoiseCase{1.0, Black::Normal}, NoiseCase{3.0, Black::Normal},
                             NoiseCase{10.0, Black::Normal}, NoiseCase{3.0, Black::Clipped}})
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(measureSpot(frames.next({0, 0}, 1.0, 0.0, c.black, c.sigma)).spot.has_value())
          << "noise " << c.sigma << " frame " << i;

  // A lone hot pixel is no spot, and hides none.
  cv::Mat hot = frames.next({0, 0}, 1.0, 0.0).clone();
  hot.at<std::uint8_t>(500, 700) = 255;
  EXPECT_FALSE(measureSpot(hot).spot.has_value());
  cv::Mat hotAndSpot = frames.next({1200.3, 300.6}, 1.5, 8.0 * noiseDeviation).clone();
  hotAndSpot.at<std::uint8_t>(500, 700) = 255;
  const auto spot = measureSpot(hotAndSpot).spot;
  ASSERT_TRUE(spot.has_value());
  EXPECT_NEAR(spot->x, 1200.3, 0.5);
  EXPECT_NEAR(spot->y, 300.6, 0.5);
}

// The live meter searches a band of the frame per pass: a faint spot is
// found within one round of the bands, then followed in every frame and
// measured to its bound, as measureSpot() measures it.
TEST(SpotLimits, TheLiveMeterFindsAFaintSpotWithinARoundOfBandsAndMeasuresItToItsBound) {
  const cv::Point2d at(1500.3, 950.6);
  constexpr double sigma = 1.5;
  constexpr double snr = 8.0;
  SpotFrames source({1920, 1080}, 500);
  SpotMeter meter;
  SpotSample sample;
  int firstFound = -1;
  int bands = 0;
  int found = 0;
  cv::Point2d sum, squares;
  constexpr int frames = 60;
  for (int i = 0; i < frames; ++i) {
    cv::Mat frame;
    cv::cvtColor(source.next(at, sigma, snr * noiseDeviation), frame, cv::COLOR_GRAY2BGR);
    meter.take(frame, sample);
    bands = std::max(bands, sample.bands);
    // The loop's own share: a band of the frame, or the first frame's look.
    if (sample.band.step > 0) {
      EXPECT_LE(sample.band.brightness.rows, frame.rows / sample.bands + 2 * searchMargin + 1);
    }
    EXPECT_EQ(sample.look.step > 0, i == 0);
    const auto spot = meter.measureSample(sample).spot;
    if (!spot) continue;
    if (firstFound < 0) firstFound = i;
    ++found;
    const cv::Point2d error(spot->x - at.x, spot->y - at.y);
    sum += error;
    squares += cv::Point2d(error.x * error.x, error.y * error.y);
  }
  // 1920 x 1080 in colour is searched in four bands.
  EXPECT_EQ(bands, 4);
  ASSERT_GE(firstFound, 0);
  EXPECT_LE(firstFound, bands + 1);
  EXPECT_GE(found, (frames - firstFound) * 95 / 100);
  const cv::Point2d bias = sum / found;
  const double deviation =
      std::sqrt((squares.x + squares.y) / (2.0 * found) - (bias.x * bias.x + bias.y * bias.y) / 2.0);
  EXPECT_LT(std::hypot(bias.x, bias.y), 0.06);
  EXPECT_LT(deviation, 1.5 * boundFor(snr));
}
