// How well measureSpot() finds and measures a faint still spot, against the
// Cramér–Rao bound: for each case, frames of a Gaussian spot at a known
// sub-pixel position in white Gaussian noise of its own seed, a new noise
// field every frame, and the share of frames in which the spot was found,
// the mean error (bias) and the standard deviation per axis beside the
// bound sigma_n / (A * sqrt(pi / 2)). Then, for spots of 1 to 8 px, the
// peak over the noise (and the signal-to-noise ratio reported there) from
// which the spot is found in half and in 95 % of the frames; and frames of
// pure noise, whose sigma runs from 1 to 10 grey levels, in which no spot
// may be found.
//
//   spot_precision [frames per case] [pure-noise frames] [WIDTHxHEIGHT]
//
// 100, 1000 and 3840x2160 by default. The frames are grey in three channels,
// so the brightest channel carries the noise as drawn.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "measure/running_stats.h"
#include "measure/spot_measurement.h"
#include "tests/noisy_spot.h"

namespace {

struct Case {
  double sigma;       // the spot's width, pixels
  double amplitude;   // its peak above the background, grey levels
  double noise;       // the noise's standard deviation, grey levels
  double background;  // 0: clipped at black
  cv::Point2d at;     // where the spot is
  const char* note;
};

// Noise plus a Gaussian spot (point-sampled at the pixel centres), rounded and
// clipped to 8 bits as a camera would.
cv::Mat frameOf(const Case& c, cv::RNG& rng, cv::Size size, cv::Mat& field) {
  field.create(size, CV_32F);
  cv::Mat grey;
  noisySpotFrame(rng, field, grey, c.background, c.noise, c.at, c.sigma, c.amplitude);
  cv::Mat frame;
  cv::cvtColor(grey, frame, cv::COLOR_GRAY2BGR);
  return frame;
}

// The reported signal-to-noise ratio; 0 from a build without one, so that
// the tool builds against an earlier version for comparison.
template <typename Spot>
double snrOf(const Spot& spot) {
  if constexpr (requires { spot.signalToNoise; })
    return spot.signalToNoise;
  else
    return 0.0;
}

double bound(const Case& c) {
  return c.noise / (c.amplitude * std::sqrt(std::numbers::pi / 2.0));
}

void runCase(const Case& c, int frames, cv::Size size, std::uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat field;
  int elsewhere = 0;
  RunningStats errorX;
  RunningStats errorY;
  double seconds = 0.0;
  for (int i = 0; i < frames; ++i) {
    const cv::Mat frame = frameOf(c, rng, size, field);
    const auto start = std::chrono::steady_clock::now();
    const SpotResult measured = measureSpot(frame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!measured.spot) continue;
    const double dx = measured.spot->x - c.at.x;
    const double dy = measured.spot->y - c.at.y;
    if (std::hypot(dx, dy) > std::max(3.0, 2.0 * c.sigma)) {
      ++elsewhere;
      continue;
    }
    errorX.add(dx);
    errorY.add(dy);
  }
  const auto found = static_cast<int>(errorX.count);
  const double meanX = errorX.mean;
  const double meanY = errorY.mean;
  const double sdX = errorX.standardDeviation().value_or(0.0);
  const double sdY = errorY.standardDeviation().value_or(0.0);
  const double sd = std::sqrt((sdX * sdX + sdY * sdY) / 2.0);
  std::printf(
      "| %g | %g | %g | %.1f | %.2f, %.2f | %s | %d of %d | %+.3f, %+.3f | %.3f | %.3f | %.1f | %d | %.1f "
      "|\n",
      c.sigma, c.amplitude, c.noise, c.amplitude / c.noise, c.at.x - std::floor(c.at.x),
      c.at.y - std::floor(c.at.y), c.note, found, frames, meanX, meanY, sd, bound(c),
      found > 1 ? sd / bound(c) : 0.0, elsewhere, 1000.0 * seconds / frames);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
  const int noiseFrames = argc > 2 ? std::atoi(argv[2]) : 1000;
  cv::Size size(3840, 2160);
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &size.width, &size.height) != 2) {
    std::fprintf(stderr, "usage: %s [frames per case] [pure-noise frames] [WIDTHxHEIGHT]\n", argv[0]);
    return 2;
  }
  // (2000.3, 1200.7) in a large frame, or the middle of a smaller one.
  const cv::Point2d middle = size.width > 2100 && size.height > 1300
                                 ? cv::Point2d(2000.3, 1200.7)
                                 : cv::Point2d(size.width / 2.0 + 0.3, size.height / 2.0 + 0.7);
  const auto at = [&](double phaseX, double phaseY) {
    return cv::Point2d(std::floor(middle.x) + phaseX, std::floor(middle.y) + phaseY);
  };
  const double n = 3.0;
  const Case cases[] = {
      // Faint, small and clipped: sigma_n = 3, background 40.
      {2, 24, n, 40, middle, "normal"},
      {1.5, 60, n, 40, middle, "normal"},
      {1, 60, n, 40, middle, "normal"},
      {2, 60, n, 40, middle, "normal"},
      {2, 80, n, 40, middle, "normal"},
      {2, 100, n, 40, middle, "normal"},
      {2, 200, n, 40, middle, "normal"},
      {1, 200, n, 40, middle, "normal"},
      {4, 60, n, 40, middle, "normal"},
      {8, 40, n, 40, middle, "normal"},
      {2, 200, n, 0, middle, "clipped at 0"},
      // At the edge of what is to be found: 8 times the noise.
      {1, 24, n, 40, middle, "normal"},
      {1.5, 24, n, 40, middle, "normal"},
      {4, 24, n, 40, middle, "normal"},
      {8, 24, n, 40, middle, "normal"},
      {1, 8, 1, 10, middle, "normal"},
      {1, 80, 10, 40, middle, "normal"},
      {1, 24, n, 40, cv::Point2d(5.3, 4.6), "top-left corner"},
      {2, 24, n, 40, cv::Point2d(size.width - 4.4, size.height - 5.5), "bottom-right corner"},
      // Twenty times the noise: at the bound.
      {1, 60, n, 40, at(0.0, 0.0), "normal"},
      {1, 60, n, 40, at(0.25, 0.25), "normal"},
      {1, 60, n, 40, at(0.5, 0.5), "normal"},
      {8, 60, n, 40, middle, "normal"},
      {1, 60, n, 0, at(0.0, 0.0), "clipped at 0"},
      {1, 60, n, 0, at(0.25, 0.25), "clipped at 0"},
      {1, 60, n, 0, at(0.5, 0.5), "clipped at 0"},
      {2, 60, n, 0, at(0.25, 0.5), "clipped at 0"},
      {4, 60, n, 0, at(0.25, 0.0), "clipped at 0"},
  };
  std::printf("%dx%d, %d frames per case\n\n", size.width, size.height, frames);
  std::printf(
      "| spot sigma (px) | peak A (DN) | noise (DN) | peak / noise | phase | background | found | bias x, y "
      "(px) "
      "| sd per axis (px) | bound (px) | sd / bound | found elsewhere | ms per frame |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::uint64_t seed = 1000;
  for (const Case& c : cases) runCase(c, frames, size, ++seed);
  cv::Mat field;

  // What a spot needs to be found, on 512 x 512 frames (the search is the
  // same on any size).
  std::printf(
      "\n| spot sigma (px) | found in half the frames from peak / noise | SNR there | in 95 %% from | SNR "
      "there |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const double sigma : {1.0, 1.5, 2.0, 4.0, 8.0}) {
    double half = 0.0, halfSnr = 0.0, most = 0.0, mostSnr = 0.0;
    cv::RNG scanRng(static_cast<std::uint64_t>(900 + 10 * sigma));
    for (double ratio = 2.0; ratio <= 10.0 && most == 0.0; ratio += 0.25) {
      const Case c{sigma, ratio * n, n, 40, cv::Point2d(256.3, 256.7), "normal"};
      constexpr int scanFrames = 60;
      int found = 0;
      double snr = 0.0;
      for (int i = 0; i < scanFrames; ++i) {
        const auto spot = measureSpot(frameOf(c, scanRng, {512, 512}, field)).spot;
        if (!spot || std::hypot(spot->x - c.at.x, spot->y - c.at.y) > 3.0) continue;
        ++found;
        snr += snrOf(*spot);
      }
      if (found == 0) continue;
      if (half == 0.0 && 2 * found >= scanFrames) {
        half = ratio;
        halfSnr = snr / found;
      }
      if (100 * found >= 95 * scanFrames) {
        most = ratio;
        mostSnr = snr / found;
      }
    }
    std::printf("| %g | %.2f | %.1f | %.2f | %.1f |\n", sigma, half, halfSnr, most, mostSnr);
  }

  // Pure noise, sigma from 1 to 10; every tenth frame also clipped at black,
  // in colour (the channels' noise apart), and with a lone hot pixel.
  cv::RNG rng(77);
  int reported = 0;
  int reportedClipped = 0;
  int reportedColour = 0;
  int reportedHot = 0;
  for (int i = 0; i < noiseFrames; ++i) {
    const double sigma = 1.0 + 9.0 * i / std::max(1, noiseFrames - 1);
    const Case noise{1, 0, sigma, 40, middle, ""};
    if (measureSpot(frameOf(noise, rng, size, field)).spot) ++reported;
    if (i % 10 != 0) continue;
    const Case clipped{1, 0, sigma, 0, middle, ""};
    if (measureSpot(frameOf(clipped, rng, size, field)).spot) ++reportedClipped;
    cv::Mat colour(size, CV_8UC3);
    rng.fill(colour, cv::RNG::NORMAL, cv::Scalar::all(40), cv::Scalar::all(sigma));
    if (measureSpot(colour).spot) ++reportedColour;
    cv::Mat hot = frameOf(noise, rng, size, field);
    hot.at<cv::Vec3b>(size.height / 3, size.width / 3) = cv::Vec3b::all(255);
    if (measureSpot(hot).spot) ++reportedHot;
  }
  const int tenth = (noiseFrames + 9) / 10;
  std::printf("\npure noise, sigma 1 to 10: a spot reported in %d of %d frames\n", reported, noiseFrames);
  std::printf("the same clipped at black: %d of %d; in colour: %d of %d; with a lone hot pixel: %d of %d\n",
              reportedClipped, tenth, reportedColour, tenth, reportedHot, tenth);
  return 0;
}
