#include "measure/spot_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "measure/gaussian_spot_fit.h"
#include "measure/spot_noise.h"
#include "measure/spot_search.h"

namespace {

// A neighbourhood's spot counts when its smoothed peak stands this many
// deviations of the smoothed noise above the background: fewer than a
// whole frame's search needs, as the noise has far fewer places to reach
// it in a neighbourhood.
constexpr double areaDeviations = 5.0;
// Pixels of the neighbourhood count towards the spot from this many noise
// deviations (and at least this many grey levels) above its background.
constexpr double weightDeviations = 3.0;
constexpr double minWeightLevel = 2.0;
// A hot pixel or two is no spot.
constexpr int minSpotPixels = 3;
// A fit this narrow is a cluster of hot pixels, not light through optics.
constexpr double minSpotSigma = 0.45;
// Wider than this, a spot is measured by its centroid.
constexpr double maxFitSigma = 20.0;
// A fit whose residuals exceed twice the noise and this share of the
// amplitude is of no Gaussian spot (a ring, a disc): the centroid measures it.
constexpr double shapeTolerance = 0.1;
// Radii are binned this finely for the half-flux diameter.
constexpr double radiusBin = 0.05;
// A spot is saturated when more than this many of its pixels are at the top
// of the range: a single one may be a hot pixel or a glint.
constexpr int maxPixelsAtTop = 3;
constexpr std::uint8_t topOfRange = 255;
// A spot whose peak stands less than this many noise deviations above its
// background is flagged as faint.
constexpr double lowSignalDeviations = 5.0;
// A neighbourhood whose border is this much noisier than the frame lies in a
// noisier patch (a glow, scattered light).
constexpr double noisierPatch = 1.5;
// The FWHM (and half-flux diameter) of a Gaussian over its sigma.
constexpr double fwhmPerSigma = 2.3548;

// The border of a neighbourhood lies off the spot: its median and spread are
// the local background, which may differ from the frame's (vignetting, glow).
Background borderBackground(const cv::Mat& bytes) {
  ByteHistogram histogram;
  histogram.addAll(bytes.row(0));
  histogram.addAll(bytes.row(bytes.rows - 1));
  histogram.addAll(bytes(cv::Rect(0, 1, 1, bytes.rows - 2)));
  histogram.addAll(bytes(cv::Rect(bytes.cols - 1, 1, 1, bytes.rows - 2)));
  return histogram.background();
}

// Diameter of the circle around (cx, cy) holding half the weight. A pixel's
// light is spread evenly over the radii within half a pixel of its centre,
// as its area covers them; light at a few discrete radii alone would make
// the diameter of a small spot jump with its sub-pixel position.
double halfFluxDiameter(const cv::Mat& weights, double cx, double cy, double total) {
  const double farX = std::max(cx, weights.cols - 1 - cx);
  const double farY = std::max(cy, weights.rows - 1 - cy);
  const std::size_t bins = static_cast<std::size_t>((std::hypot(farX, farY) + 0.5) / radiusBin) + 2;
  // Changes of light per bin: each pixel adds its share from its first bin
  // and takes it away after its last.
  std::vector<double> change(bins + 1, 0.0);
  for (int i = 0; i < weights.rows; ++i) {
    const float* row = weights.ptr<float>(i);
    for (int j = 0; j < weights.cols; ++j) {
      if (row[j] <= 0.0f) continue;
      const double r = std::hypot(j - cx, i - cy);
      const auto first = static_cast<std::size_t>(std::max(0.0, r - 0.5) / radiusBin);
      const auto last = std::min(bins - 1, static_cast<std::size_t>((r + 0.5) / radiusBin));
      const double share = row[j] / static_cast<double>(last - first + 1);
      change[first] += share;
      change[last + 1] -= share;
    }
  }
  double perBin = 0.0;
  double enclosed = 0.0;
  for (std::size_t bin = 0; bin < bins; ++bin) {
    perBin += change[bin];
    if (perBin > 0.0 && enclosed + perBin >= total / 2.0)
      return 2.0 * radiusBin * (static_cast<double>(bin) + (total / 2.0 - enclosed) / perBin);
    enclosed += perBin;
  }
  return 2.0 * radiusBin * static_cast<double>(bins);
}

// More than a few pixels of the area's sample at the top of the range.
bool isSaturated(const cv::Mat& brightness) {
  int atTop = 0;
  for (int i = 0; i < brightness.rows; ++i) {
    const std::uint8_t* row = brightness.ptr<std::uint8_t>(i);
    for (int j = 0; j < brightness.cols; ++j)
      if (row[j] == topOfRange && ++atTop > maxPixelsAtTop) return true;
  }
  return false;
}

// The mean of the 3 x 3 pixels around `at` (fewer at the border): a peak
// that one noisy pixel alone cannot make.
double meanAround(const cv::Mat& image, cv::Point at) {
  double sum = 0.0;
  int count = 0;
  for (int i = std::max(0, at.y - 1); i <= std::min(image.rows - 1, at.y + 1); ++i) {
    const float* row = image.ptr<float>(i);
    for (int j = std::max(0, at.x - 1); j <= std::min(image.cols - 1, at.x + 1); ++j, ++count) sum += row[j];
  }
  return sum / count;
}

// The bounds of the lit pixels joined to `seed` (8-connected, across gaps
// of a pixel), in the sample's pixels.
cv::Rect litRegion(const cv::Mat& unlit, cv::Point seed) {
  cv::Mat lit = unlit == 0;
  cv::dilate(lit, lit, cv::Mat());
  if (lit.at<std::uint8_t>(seed) == 0) return {seed, cv::Size(1, 1)};
  cv::Rect bounds;
  cv::floodFill(lit, seed, cv::Scalar(128), &bounds, cv::Scalar(), cv::Scalar(), 8);
  return bounds;
}

// `region` of the sample reaches a side of the neighbourhood that lies
// inside the frame: the spot goes on beyond it.
bool reachesPastTheBorder(const cv::Rect& region, const SpotSample::Area& sampled, cv::Size frameSize) {
  const cv::Size sampleSize = sampled.brightness.size();
  return (region.x == 0 && sampled.area.x > 0) || (region.y == 0 && sampled.area.y > 0) ||
         (region.br().x == sampleSize.width && sampled.area.br().x < frameSize.width) ||
         (region.br().y == sampleSize.height && sampled.area.br().y < frameSize.height);
}

// The Gaussian fit of a compact spot, when it fits.
std::optional<GaussianSpot> fittedSpot(const cv::Mat& brightness, const GaussianSpot& start, double noise) {
  auto fitted = fitGaussianSpot(brightness, start);
  if (!fitted) return std::nullopt;
  const bool plausible =
      fitted->sigma <= maxFitSigma &&
      std::hypot(fitted->x - start.x, fitted->y - start.y) <= std::max(1.0, fitted->sigma) &&
      fitted->residualRms <= 2.0 * noise + shapeTolerance * fitted->amplitude;
  if (!plausible) return std::nullopt;
  return fitted;
}

}  // namespace

AreaMeasurement measureArea(const SpotSample::Area& sampled, double frameNoise, cv::Size frameSize) {
  AreaMeasurement result;
  const cv::Mat& bytes = sampled.brightness;
  if (bytes.rows < 3 || bytes.cols < 3) return result;

  const Background local = borderBackground(bytes);
  const double background = local.level;
  const double noise = std::max({frameNoise, local.deviation, minimumNoiseDeviation});
  // The signal-to-noise ratio takes the frame's noise, measured on far more
  // pixels than the border holds, unless the spot stands in a clearly
  // noisier patch.
  const double ratioNoise = frameNoise > 0.0 && local.deviation < noisierPatch * frameNoise
                                ? std::max(frameNoise, minimumNoiseDeviation)
                                : noise;

  // Whether anything stands out, judged as a search would.
  cv::Mat lowered;
  lowerLonePixels(bytes, lowered);
  cv::Mat smooth;
  smoothForSearch(lowered, smooth);
  smooth -= background;
  evenOutEdgeNoise(smooth);
  cv::Point smoothAt;
  cv::minMaxLoc(smooth, nullptr, &result.smoothedPeak, nullptr, &smoothAt);
  if (result.smoothedPeak < areaDeviations * noise * smoothedNoiseFactor()) return result;

  cv::Mat brightness;
  bytes.convertTo(brightness, CV_32F);
  const double floor = background + std::max(weightDeviations * noise, minWeightLevel);
  const cv::Mat unlit = brightness <= floor;
  const int step = sampled.step;
  const cv::Rect lit = litRegion(unlit, smoothAt);
  if (reachesPastTheBorder(lit, sampled, frameSize)) {
    // Only part of the spot is in view: the next frame measures all of it.
    result.next = neighbourhoodOf(lit, step, sampled.area.tl()) | sampled.wanted;
    return result;
  }

  // The light above the background gives the half-flux diameter; the light
  // above the noise floor gives the centroid, so pixels that only noise lifts
  // over the floor weigh next to nothing and cannot pull the centroid about.
  cv::Mat light = brightness - background;
  light.setTo(0.0f, unlit);
  cv::Mat weights = brightness - floor;
  weights.setTo(0.0f, unlit);
  double peak = 0.0;
  cv::Point peakAt;
  cv::minMaxLoc(light, nullptr, &peak, nullptr, &peakAt);
  if (cv::countNonZero(weights) < minSpotPixels) return result;
  const cv::Moments moments = cv::moments(weights, false);
  if (moments.m00 <= 0.0) return result;
  double cx = moments.m10 / moments.m00;
  double cy = moments.m01 / moments.m00;
  const double totalLight = cv::sum(light)[0];
  const bool saturated = peak + background >= topOfRange && isSaturated(bytes);

  // A compact spot is measured by the fit of a Gaussian, anything else (a
  // ring, a disc, a saturated core) by its centroid.
  std::optional<GaussianSpot> fitted;
  if (step == 1 && !saturated) {
    const double sigma = std::clamp(halfFluxDiameter(light, cx, cy, totalLight) / fwhmPerSigma, 0.7, 12.0);
    fitted = fittedSpot(brightness, {cx, cy, peak, sigma, background, 0.0}, noise);
    if (fitted && fitted->sigma < minSpotSigma) return result;
  }
  double snr = 0.0;
  if (fitted) {
    cx = fitted->x;
    cy = fitted->y;
    // The amplitude over the noise, times the root of the spot's summed
    // squared profile: the flux's signal-to-noise ratio in the best aperture.
    snr = fitted->amplitude * std::sqrt(std::numbers::pi) * fitted->sigma / ratioNoise;
  } else {
    snr = std::sqrt(light.dot(light)) / ratioNoise;
  }

  cv::Mat laplacian;
  cv::Laplacian(brightness, laplacian, CV_32F);
  cv::Scalar mean;
  cv::Scalar deviation;
  cv::meanStdDev(laplacian, mean, deviation);

  SpotMeasurement spot;
  spot.x = sampled.area.x + cx * step;
  spot.y = sampled.area.y + cy * step;
  spot.halfFluxDiameter = halfFluxDiameter(light, cx, cy, totalLight) * step;
  spot.sharpness = deviation[0] * deviation[0];
  spot.signalToNoise = snr;
  spot.flags.saturated = saturated;
  spot.flags.nearEdge = sampled.area != sampled.wanted;
  spot.flags.lowSignal = meanAround(brightness, peakAt) - background < lowSignalDeviations * noise;
  result.spot = spot;

  // Next time around the spot where it is now, in a neighbourhood that
  // suits its size: kept while it does, so a faint spot's few lit pixels do
  // not make it jitter.
  cv::Size size = sampled.wanted.size();
  const cv::Rect suited = neighbourhoodOf(lit, step, sampled.area.tl());
  if (suited.width > size.width || suited.height > size.height || 2 * suited.width < size.width)
    size = suited.size();
  result.next =
      cv::Rect(cvRound(spot.x) - size.width / 2, cvRound(spot.y) - size.height / 2, size.width, size.height);
  return result;
}
