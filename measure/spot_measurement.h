#pragma once

#include <cstddef>
#include <opencv2/core/mat.hpp>
#include <optional>
#include <vector>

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
  // Intensity-weighted centroid, background subtracted.
  double x = 0.0;
  double y = 0.0;
  // Diameter of the circle around the centroid that holds half the spot's light.
  double halfFluxDiameter = 0.0;
  // Variance of the Laplacian over the spot's neighbourhood: grows as the spot sharpens.
  double sharpness = 0.0;
  SpotFlags flags;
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

// Finds the spot on a reduced sample of `frame` and measures it on the
// full-resolution neighbourhood. The brightness of a pixel is its brightest
// channel, so a coloured laser spot counts as fully as a white one. Frames of
// 8 bits with 1, 3 or 4 channels. `frame` is only read.
SpotResult measureSpot(const cv::Mat& frame);

// What a SpotMeter reads of one frame: the brightness of the neighbourhoods
// it follows and, when a search is due, of a reduced sample of the whole
// frame. Small next to the frame, and kept from frame to frame so that
// taking it reuses its buffers.
struct SpotSample {
  struct Area {
    cv::Rect wanted;     // the neighbourhood, which may reach beyond the frame
    cv::Rect area;       // the part of it in the frame
    int step = 1;        // every step-th pixel of every step-th row
    cv::Mat brightness;  // 8 bits, one channel
  };
  cv::Size frameSize;  // empty when the frame is none the meter can measure
  std::vector<Area> areas;
  std::size_t areaCount = 0;  // areas in use; the rest keep their buffers
  int searchStep = 0;         // 0: no search this frame
  cv::Mat search;
};

// The same for a stream of frames, at a fraction of the cost: once a spot
// is found, the next few frames are measured in its neighbourhood only
// (which follows the spot), and then the whole frame is searched again. A
// brighter spot appearing elsewhere is therefore reported a few frames
// late; a spot that fades or leaves its neighbourhood is searched for at
// once, and while nothing stands out the frame is searched every few frames.
//
// The work comes in two steps, so that another thread may do the larger one:
// take() reads what the frame's measurement needs (a small part of the cost)
// and measureSample() does the rest from that sample alone, after which the
// frame may have changed. The two must not run at the same time. A spot
// found by a search that way is measured from the next frame's sample on;
// measure() does both steps, as often as the frame needs, on the frame itself.
class SpotMeter {
 public:
  SpotResult measure(const cv::Mat& frame);

  void take(const cv::Mat& frame, SpotSample& sample) const;
  SpotResult measureSample(const SpotSample& sample);
  // After measureSample(): the frame has more to measure than its sample
  // held (a search found places, or lost the spot followed).
  bool wantsMoreOfThisFrame() const { return moreOnThisFrame_; }

 private:
  // Up to a few places in the whole-frame sample, brightest first.
  std::vector<cv::Rect> searchSample(const SpotSample& sample, double backgroundLevel, double detection);

  // The neighbourhoods to measure next, best first: the one followed, or
  // the places a search found. Near the edge they reach beyond the frame,
  // so that one followed there keeps its size when the spot moves inwards.
  std::vector<cv::Rect> areas_;
  cv::Size frameSize_;
  double noiseDeviation_ = 0.0;
  double detection_ = 0.0;
  int passesSinceSearch_ = 0;
  bool searchNow_ = true;
  bool following_ = false;  // areas_ holds a spot measured before
  // After measureSample(): the same frame has more to measure (its search
  // found places not yet measured on it).
  bool moreOnThisFrame_ = false;
  cv::Mat smooth_;
  cv::Mat region_;
};
