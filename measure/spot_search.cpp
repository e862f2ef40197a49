#include "measure/spot_search.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "measure/spot_noise.h"

namespace {

// The side of the square whose mean is the background: several times a
// focused spot's width, so the spot hardly raises it.
constexpr int backgroundSide = 25;
// Found when the smoothed peak stands this many deviations of the smoothed
// noise above the background. In 500 frames of noise at 3840 x 2160 the
// noise alone reached 6.3 (grey) and 6.6 (in colour, where the brightest
// channel's noise leans upwards); this keeps thousands of frames clear.
constexpr double searchDeviations = 7.5;
constexpr int maxCandidates = 3;
// The region around a peak is looked for in a square this many sample
// pixels from it at first, doubled while the region reaches its edge.
constexpr int regionReach = 32;
// A large picture is filtered in strips of this many rows, side by side.
constexpr int stripRows = 256;
// The noise is measured on at most this many smoothed values.
constexpr std::size_t noiseSamples = std::size_t{1} << 13;

// The smoothing reaches 2.5 sigma: the rest of the kernel holds about 1 %.
int filterSide() {
  return 2 * static_cast<int>(std::ceil(2.5 * searchFilterSigma)) + 1;
}

double sumOfSquaredWeights() {
  const cv::Mat kernel = cv::getGaussianKernel(filterSide(), searchFilterSigma, CV_64F);
  const double oneAxis = kernel.dot(kernel);
  return oneAxis * oneAxis;
}

// The factor from a pixel's noise to that of the smoothed value less the
// square's mean.
double responseNoiseFactor() {
  static const double factor =
      std::sqrt(sumOfSquaredWeights() - 1.0 / (static_cast<double>(backgroundSide) * backgroundSide));
  return factor;
}

}  // namespace

double smoothedNoiseFactor() {
  static const double factor = std::sqrt(sumOfSquaredWeights());
  return factor;
}

void lowerLonePixels(const cv::Mat& image, cv::Mat& out) {
  static const cv::Mat ring = [] {
    cv::Mat kernel = cv::Mat::ones(3, 3, CV_8U);
    kernel.at<std::uint8_t>(1, 1) = 0;
    return kernel;
  }();
  cv::Mat around;
  cv::dilate(image, around, ring);
  cv::min(image, around, out);
}

void evenOutEdgeNoise(cv::Mat& response) {
  // 1 / g(d): g is the factor by which mirroring raises the smoothing's
  // noise d pixels from an edge, along one axis.
  static const std::vector<float> scale = [] {
    const cv::Mat kernel = cv::getGaussianKernel(filterSide(), searchFilterSigma, CV_64F);
    const int reach = filterSide() / 2;
    const double middle = kernel.dot(kernel);
    std::vector<float> scales;
    for (int d = 0; d < reach; ++d) {
      // OpenCV's BORDER_REFLECT: pixel -1 is pixel 0, -2 is 1, and so on.
      std::vector<double> weights(static_cast<std::size_t>(2 * reach + 1), 0.0);
      for (int k = -reach; k <= reach; ++k) {
        const int at = d + k < 0 ? -(d + k) - 1 : d + k;
        weights[static_cast<std::size_t>(at)] += kernel.at<double>(k + reach);
      }
      double squares = 0.0;
      for (const double weight : weights) squares += weight * weight;
      scales.push_back(static_cast<float>(std::sqrt(middle / squares)));
    }
    return scales;
  }();
  const int reach = static_cast<int>(scale.size());
  if (response.rows < 2 * reach || response.cols < 2 * reach) return;
  for (int d = 0; d < reach; ++d) {
    response.row(d) *= scale[static_cast<std::size_t>(d)];
    response.row(response.rows - 1 - d) *= scale[static_cast<std::size_t>(d)];
  }
  for (int i = 0; i < response.rows; ++i) {
    float* row = response.ptr<float>(i);
    for (int d = 0; d < reach; ++d) {
      row[d] *= scale[static_cast<std::size_t>(d)];
      row[response.cols - 1 - d] *= scale[static_cast<std::size_t>(d)];
    }
  }
}

void smoothForSearch(const cv::Mat& image, cv::Mat& smooth) {
  static const cv::Mat kernel = cv::getGaussianKernel(filterSide(), searchFilterSigma, CV_32F);
  cv::sepFilter2D(image, smooth, CV_32F, kernel, kernel, cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT);
}

cv::Rect neighbourhoodOf(const cv::Rect& region, int step, cv::Point origin) {
  const cv::Rect inFrame(origin.x + region.x * step, origin.y + region.y * step, region.width * step,
                         region.height * step);
  const int margin = std::max(inFrame.width, inFrame.height) / 2 + 2 * step + 8;
  return {inFrame.x - margin, inFrame.y - margin, inFrame.width + 2 * margin, inFrame.height + 2 * margin};
}

void SpotSearch::respond(const cv::Mat& brightness, cv::Range rows, FilterBuffers& buffers) {
  const cv::Range read =
      cv::Range(rows.start - searchMargin, rows.end + searchMargin) & cv::Range(0, brightness.rows);
  lowerLonePixels(brightness.rowRange(read), buffers.lowered);
  smoothForSearch(buffers.lowered, buffers.smooth);
  cv::boxFilter(buffers.lowered, buffers.background, CV_32F, cv::Size(backgroundSide, backgroundSide),
                cv::Point(-1, -1), true, cv::BORDER_REFLECT);
  const cv::Range inRead(rows.start - read.start, rows.end - read.start);
  cv::subtract(buffers.smooth.rowRange(inRead), buffers.background.rowRange(inRead),
               response_.rowRange(rows));
}

SearchFindings SpotSearch::search(const cv::Mat& brightness, int step, cv::Point origin, cv::Range ownRows) {
  SearchFindings findings;
  ownRows = ownRows & cv::Range(0, brightness.rows);
  if (brightness.rows < 3 || brightness.cols < 3 || ownRows.empty()) return findings;

  response_.create(brightness.size(), CV_32F);
  const int strips = (brightness.rows + stripRows - 1) / stripRows;
  if (strips == 1) {
    respond(brightness, cv::Range(0, brightness.rows), buffers_);
  } else {
    // A whole frame at once (a snapshot's): the strips on all cores.
    cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& range) {
      FilterBuffers buffers;
      for (int strip = range.start; strip < range.end; ++strip)
        respond(brightness, cv::Range(strip * stripRows, std::min(brightness.rows, (strip + 1) * stripRows)),
                buffers);
    });
  }
  // Only the frame's own edges matter: a band's edges lie in its margins.
  evenOutEdgeNoise(response_);
  cv::Mat own = response_.rowRange(ownRows);

  // The noise of the response, from a regular sample of it. Where the
  // camera clips its black level, the response's upper tail is longer than
  // its spread says: the noise is then the one before the clipping,
  // measured on the brightness's upper tail.
  values_.clear();
  ByteHistogram levels;
  const cv::Mat ownBrightness = brightness.rowRange(ownRows);
  const std::size_t stride = std::max<std::size_t>(1, own.total() / noiseSamples);
  std::size_t next = 0;
  for (int i = 0; i < own.rows; ++i) {
    const float* row = own.ptr<float>(i);
    const std::uint8_t* levelRow = ownBrightness.ptr<std::uint8_t>(i);
    const auto cols = static_cast<std::size_t>(own.cols);
    for (; next < cols; next += stride) {
      values_.push_back(row[next]);
      levels.add(levelRow[next]);
    }
    next -= cols;
  }
  const Background noise = backgroundOf(values_);
  const double beforeClipping =
      levels.clippedAtBlack() ? levels.background().deviation * responseNoiseFactor() : 0.0;
  const double deviation =
      std::max({noise.deviation, beforeClipping, minimumNoiseDeviation * responseNoiseFactor()});
  findings.noiseDeviation = deviation / responseNoiseFactor();

  // Most frames hold nothing that stands out: one comparison says so.
  const double threshold = noise.level + searchDeviations * deviation;
  cv::compare(own, threshold, region_, cv::CMP_GE);
  if (cv::countNonZero(region_) == 0) return findings;
  std::vector<cv::Point> above;
  cv::findNonZero(region_, above);
  for (int attempt = 0; attempt < maxCandidates; ++attempt) {
    float peak = -1.0f;
    cv::Point at;
    for (const cv::Point& point : above) {
      const float value = own.at<float>(point);
      if (value > peak) {
        peak = value;
        at = point;
      }
    }
    if (peak < threshold) break;
    at.y += ownRows.start;

    // The bright region around the peak; widened a little so a ring broken
    // by gaps (support vanes, dust) is still one region.
    const double level =
        noise.level + std::max(searchDeviations * deviation / 2.0, 0.2 * (peak - noise.level));
    const cv::Rect whole(cv::Point(), response_.size());
    cv::Rect bounds;
    for (int reach = regionReach;; reach *= 2) {
      const cv::Rect window = cv::Rect(at.x - reach, at.y - reach, 2 * reach + 1, 2 * reach + 1) & whole;
      cv::compare(response_(window), level, region_, cv::CMP_GT);
      cv::dilate(region_, region_, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
      cv::floodFill(region_, at - window.tl(), cv::Scalar(128), &bounds, cv::Scalar(), cv::Scalar(), 8);
      bounds += window.tl();
      const bool reachesEdge = (bounds.x == window.x && window.x > 0) ||
                               (bounds.y == window.y && window.y > 0) ||
                               (bounds.br().x == window.br().x && window.br().x < whole.width) ||
                               (bounds.br().y == window.br().y && window.br().y < whole.height);
      if (!reachesEdge || window == whole) break;
    }
    findings.candidates.push_back({neighbourhoodOf(bounds, step, origin), peak - noise.level});
    // It may prove no spot (a hot pixel): the next brightest place is the next to try.
    response_(bounds).setTo(cv::Scalar(noise.level));
  }
  return findings;
}
