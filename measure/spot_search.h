#pragma once

#include <opencv2/core/mat.hpp>
#include <vector>

// Looking for spots in the brightness of part of a frame. The brightness is
// smoothed with a small Gaussian, nearly the filter matched to a focused
// spot, less the mean of a wider square around it, so that a slowly
// changing background (vignetting, glow) is taken off; a spot is where
// that stands out from its own noise by more than the noise of a whole
// frame ever reaches. The noise is measured on the same picture, so it
// follows the camera's gain and exposure and any correlation the camera's
// compression gives it. A lone hot pixel is first lowered to its brightest
// neighbour and never found.

// The smoothing's width (pixels of the sample): close to the spots that are
// hardest to find, a pixel or two wide, and still catching most of the
// light of wider ones.
inline constexpr double searchFilterSigma = 1.2;

// Rows a search reads beyond those it answers for, so that the smoothing
// and the background around a spot at the band's edge see the same pixels
// as in the middle.
inline constexpr int searchMargin = 16;

// The noise assumed at least, in grey levels: below, a noise-free picture
// (or one clipped to black) would make the smallest unevenness a spot.
inline constexpr double minimumNoiseDeviation = 1.0;

// The factor from a pixel's noise to the noise of its smoothed value.
double smoothedNoiseFactor();

// A place found.
struct SpotCandidate {
  cv::Rect neighbourhood;  // in the frame; may reach beyond it
  double peak = 0.0;       // the smoothed brightness there above its background, grey levels
};

struct SearchFindings {
  std::vector<SpotCandidate> candidates;  // brightest first, at most a few
  double noiseDeviation = 0.0;            // of a pixel's brightness, grey levels
};

class SpotSearch {
 public:
  // `brightness` (8 bits, one channel) holds every `step`-th pixel of every
  // `step`-th row of the frame from `origin` on; only peaks in `ownRows` of
  // it count.
  SearchFindings search(const cv::Mat& brightness, int step, cv::Point origin, cv::Range ownRows);

 private:
  struct FilterBuffers {
    cv::Mat lowered;
    cv::Mat smooth;
    cv::Mat background;
  };
  // Rows `rows` of response_: the smoothed brightness less its background.
  void respond(const cv::Mat& brightness, cv::Range rows, FilterBuffers& buffers);

  FilterBuffers buffers_;
  cv::Mat response_;
  cv::Mat region_;
  std::vector<float> values_;
};

// The smoothed brightness of `image` (one channel, lone pixels lowered) as
// the search sees it, into `smooth` (32 bits).
void smoothForSearch(const cv::Mat& image, cv::Mat& smooth);

// At the picture's edges the smoothing reads mirrored pixels twice, and its
// noise is larger: scales the edge rows and columns of `response` (the
// smoothed brightness less its background, 32 bits) so that noise stands
// out there no more than in the middle.
void evenOutEdgeNoise(cv::Mat& response);

// `image` (8 bits) with each pixel no brighter than its brightest neighbour.
void lowerLonePixels(const cv::Mat& image, cv::Mat& out);

// The frame area around `region` of a sample taken every `step`-th pixel
// from `origin`, with a margin for the spot's faint wings and a local
// background beyond them.
cv::Rect neighbourhoodOf(const cv::Rect& region, int step, cv::Point origin);
