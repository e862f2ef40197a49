#pragma once

#include <cstddef>
#include <opencv2/core/mat.hpp>
#include <optional>
#include <vector>

#include "measure/spot_search.h"

// What makes a spot's figures doubtful. They are given all the same: the
// user sees them with a warning rather than not at all.
struct SpotFlags {
  // The peak is at the top of the range over more than a few pixels: the
  // clipped core no longer weighs the centroid and diameter by its light.
  bool saturated = false;
  // The neighbourhood measured is cut by the frame's edge: some of the
  // spot's wings, or the background beyond them, is missing.
  bool nearEdge = false;
  // The peak stands less than about five noise deviations above the
  // background around the spot (or the frame's, when that is noisier).
  bool lowSignal = false;

  friend bool operator==(const SpotFlags&, const SpotFlags&) = default;
};

// The brightest compact spot or ring of a frame, in full-frame pixels with
// pixel centres at whole numbers (as the overlay draws).
struct SpotMeasurement {
  // A compact spot's centre is that of the Gaussian fitted to it by least
  // squares; a ring's, a large disc's or a saturated spot's is the
  // intensity-weighted centroid, background subtracted.
  double x = 0.0;
  double y = 0.0;
  // Diameter of the circle around the centre that holds half the spot's light.
  double halfFluxDiameter = 0.0;
  // Variance of the Laplacian over the spot's neighbourhood: grows as the spot sharpens.
  double sharpness = 0.0;
  SpotFlags flags;
  // The spot's signal-to-noise ratio: its integrated light over the noise
  // of that sum, taken in the best aperture, which weighs each pixel by the
  // spot's profile. For a Gaussian spot of peak A and width sigma in noise
  // of deviation sigma_n, A * sqrt(pi) * sigma / sigma_n; the centre is
  // then known to about sqrt(2) * sigma / SNR per axis (the Cramer-Rao
  // bound). For a spot measured by its centroid, the root of the summed
  // squares of its lit pixels above the background, over sigma_n.
  double signalToNoise = 0.0;
};

// Why a measurement has no spot.
enum class NoSpotReason {
  // Nothing stands out from the background noise; a lone hot pixel is no spot.
  NothingStandsOut,
  // Only from a SpotMeter's sample: the spot left the neighbourhood followed,
  // or a search found places that the next frame's sample measures.
  Pending,
  // Not 8 bits with 1, 3 or 4 channels, or empty.
  UnsupportedFrame,
};

// A measurement: the spot, or why there is none.
struct SpotResult {
  std::optional<SpotMeasurement> spot;
  NoSpotReason reason = NoSpotReason::NothingStandsOut;  // when there is no spot
};

// Finds the spot in the whole frame at full resolution and measures it.
// The brightness of a pixel is its brightest channel, so a coloured laser
// spot counts as fully as a white one. Frames of 8 bits with 1, 3 or 4
// channels. `frame` is only read.
SpotResult measureSpot(const cv::Mat& frame);

// What a SpotMeter reads of one frame: the brightness of the neighbourhoods
// it measures and of the part of the frame it searches. Small next to the
// frame, and kept from frame to frame so that taking it reuses its buffers.
struct SpotSample {
  struct Area {
    cv::Rect wanted;     // the neighbourhood, which may reach beyond the frame
    cv::Rect area;       // the part of it in the frame
    int step = 1;        // every step-th pixel of every step-th row
    cv::Mat brightness;  // 8 bits, one channel
  };
  // Part of the frame searched: every step-th pixel of every step-th row
  // from `origin`, of which the rows `ownRows` are searched and the rest
  // are margin.
  struct Search {
    int step = 0;  // 0: no such search in this sample
    cv::Point origin;
    cv::Range ownRows;
    cv::Mat brightness;  // 8 bits, one channel
  };
  cv::Size frameSize;  // empty when the frame is none the meter can measure
  std::vector<Area> areas;
  std::size_t areaCount = 0;  // areas in use; the rest keep their buffers
  // A quick look over the whole frame on a sparse grid, which finds a bright
  // or large spot at once: on the first frame, and when the spot is lost.
  Search look;
  // A band of rows at full resolution, which finds the faint and the small:
  // the bands take turns, so the frame is searched in full every few passes.
  Search band;
  int bandIndex = -1;  // which of the frame's bands, or -1
  int bands = 0;       // the frame is searched in so many bands
};

// The same for a stream of frames, at a fraction of the cost: once a spot
// is found, the next frames are measured in its neighbourhood (which
// follows the spot), while a band of the frame is searched on every frame
// in turn. A brighter spot appearing elsewhere is therefore reported when
// its band's turn comes; a spot that leaves its neighbourhood is looked for
// at once over the whole frame (and its neighbourhood is watched for a few
// more frames, in case it only faded).
//
// The work comes in two steps, so that another thread may do the larger one:
// take() reads what the frame's measurement needs (a small part of the cost)
// and measureSample() does the rest from that sample alone, after which the
// frame may have changed. The two must not run at the same time. A spot
// found by a search that way is measured from the next frame's sample on;
// measure() does both steps, as often as the frame needs, on the frame itself.
class SpotMeter {
 public:
  // Each frame's band holds at most about this many bytes of the frame, so
  // that taking it stays a small part of a pass: at 4000 x 3000 in colour,
  // 137 rows of 22 bands (and a margin of 16 rows on either side).
  static constexpr std::size_t defaultBandBytes = std::size_t{1600} * 1024;
  // A meter whose bands are as large as the frame searches it all on every frame.
  static constexpr std::size_t wholeFrame = ~std::size_t{0};

  explicit SpotMeter(std::size_t bandBytes = defaultBandBytes) : bandBytes_(bandBytes) {}

  SpotResult measure(const cv::Mat& frame);

  void take(const cv::Mat& frame, SpotSample& sample) const;
  SpotResult measureSample(const SpotSample& sample);
  // After measureSample(): the frame has more to measure than its sample
  // held (a search found places, or lost the spot followed).
  bool wantsMoreOfThisFrame() const { return moreOnThisFrame_; }

 private:
  int bandCount(cv::Size size, int channels) const;
  // Finds places in the sample's searches; updates the frame's noise.
  std::vector<SpotCandidate> search(const SpotSample& sample);

  std::size_t bandBytes_;
  cv::Size frameSize_;
  // The neighbourhoods to measure next, best first: the one followed, or
  // the places a search found. Near the edge they reach beyond the frame,
  // so that one followed there keeps its size when the spot moves inwards.
  std::vector<cv::Rect> areas_;
  // The neighbourhood of a spot just lost, watched for a few more frames.
  cv::Rect lostArea_;
  int passesLost_ = 0;
  double noiseDeviation_ = 0.0;
  double followedPeak_ = 0.0;  // the spot followed, as a search sees it
  int nextBand_ = 0;
  bool lookNow_ = true;
  bool following_ = false;  // areas_ holds a spot measured before
  // After measureSample(): the same frame has more to measure (its search
  // found places not yet measured on it).
  bool moreOnThisFrame_ = false;
  SpotSearch searcher_;
};
