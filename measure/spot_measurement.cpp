#include "measure/spot_measurement.h"

#include <algorithm>
#include <opencv2/core.hpp>

#include "measure/spot_area.h"
#include "measure/spot_brightness.h"

namespace {

// The quick look's sample has about this many pixels along its longer side:
// at 4000 x 3000 it reads every fourth pixel of every fourth row.
constexpr int lookSide = 1000;
// A neighbourhood longer than this is measured on every n-th pixel, so a
// huge defocused disc costs no more than a compact spot.
constexpr int measureSide = 320;
// Bands are at least this many rows high, so their margins stay a small part.
constexpr int minBandRows = 64;
// A spot lost is still looked for in its neighbourhood for this many
// frames: a faint one that dipped into the noise for a frame is measured
// again on the next, without waiting for its band's turn.
constexpr int passesLostWatched = 8;
// A place a search finds takes over from the spot followed when its
// smoothed peak is this much brighter, so that two spots of about the same
// brightness do not make the measurement jump between them.
constexpr double brighterBy = 1.25;
// measure(): the neighbourhoods, a look when the spot is lost, the places
// found, and a neighbourhood grown twice to hold a large spot.
constexpr int maxRounds = 5;

// The brightness of the part of `wanted` in the frame, on every n-th pixel
// when it is large.
void takeArea(const cv::Mat& frame, const cv::Rect& wanted, SpotSample::Area& out) {
  out.wanted = wanted;
  out.area = wanted & cv::Rect(cv::Point(), frame.size());
  out.step = std::max(1, (std::max(out.area.width, out.area.height) + measureSide - 1) / measureSide);
  sampleBrightness(frame(out.area), out.step, out.brightness);
}

void takeSearch(const cv::Mat& frame, int step, const cv::Rect& part, cv::Range ownRows,
                SpotSample::Search& out) {
  out.step = step;
  out.origin = part.tl();
  out.ownRows = ownRows;
  sampleBrightness(frame(part), step, out.brightness);
}

}  // namespace

SpotResult measureSpot(const cv::Mat& frame) {
  SpotMeter meter(SpotMeter::wholeFrame);
  return meter.measure(frame);
}

SpotResult SpotMeter::measure(const cv::Mat& frame) {
  SpotSample sample;
  SpotResult result;
  for (int round = 0; round < maxRounds; ++round) {
    take(frame, sample);
    SpotResult measured = measureSample(sample);
    if (measured.spot || !result.spot) result = measured;
    if (!moreOnThisFrame_) break;
  }
  return result;
}

int SpotMeter::bandCount(cv::Size size, int channels) const {
  if (bandBytes_ == wholeFrame) return 1;
  const auto bytes = static_cast<std::size_t>(size.area()) * static_cast<std::size_t>(channels);
  const auto bands = static_cast<int>(std::min<std::size_t>((bytes + bandBytes_ - 1) / bandBytes_, 1 << 16));
  return std::clamp(bands, 1, std::max(1, size.height / minBandRows));
}

void SpotMeter::take(const cv::Mat& frame, SpotSample& sample) const {
  sample.frameSize = isMeasurableFrame(frame) ? frame.size() : cv::Size();
  sample.areaCount = 0;
  sample.look.step = 0;
  sample.band.step = 0;
  sample.bandIndex = -1;
  sample.bands = 0;
  if (sample.frameSize.empty()) return;

  const bool sameSize = frame.size() == frameSize_;
  if (sameSize) {
    const std::size_t wanted = areas_.size() + (lostArea_.empty() ? 0 : 1);
    if (sample.areas.size() < wanted) sample.areas.resize(wanted);
    for (const cv::Rect& area : areas_) takeArea(frame, area, sample.areas[sample.areaCount++]);
    if (!lostArea_.empty()) takeArea(frame, lostArea_, sample.areas[sample.areaCount++]);
  }
  const cv::Rect whole(cv::Point(), frame.size());
  const int bands = bandCount(frame.size(), frame.channels());
  sample.bands = bands;
  if (bands > 1 && (lookNow_ || !sameSize)) {
    // The look stands in for this frame's band, so a pass never pays for both.
    const int step = std::max(1, (std::max(frame.cols, frame.rows) + lookSide - 1) / lookSide);
    takeSearch(frame, step, whole, cv::Range(0, (frame.rows + step - 1) / step), sample.look);
    return;
  }
  // The places a search found are measured first.
  if (moreOnThisFrame_ && sameSize && !lookNow_) return;
  const int band = sameSize ? nextBand_ % bands : 0;
  const int ownHeight = (frame.rows + bands - 1) / bands;
  const cv::Range own(std::min(frame.rows, band * ownHeight), std::min(frame.rows, (band + 1) * ownHeight));
  // Every band reads as many rows (those at the frame's top and bottom reach
  // further in), so that the buffers keep their size from pass to pass.
  const int height = std::min(frame.rows, ownHeight + 2 * searchMargin);
  const int top = std::clamp(own.start - searchMargin, 0, frame.rows - height);
  takeSearch(frame, 1, cv::Rect(0, top, frame.cols, height), cv::Range(own.start - top, own.end - top),
             sample.band);
  sample.bandIndex = band;
}

std::vector<SpotCandidate> SpotMeter::search(const SpotSample& sample) {
  std::vector<SpotCandidate> found;
  for (const SpotSample::Search* part : {&sample.look, &sample.band}) {
    if (part->step == 0) continue;
    SearchFindings findings = searcher_.search(part->brightness, part->step, part->origin, part->ownRows);
    noiseDeviation_ = findings.noiseDeviation;
    found.insert(found.end(), findings.candidates.begin(), findings.candidates.end());
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const SpotCandidate& a, const SpotCandidate& b) { return a.peak > b.peak; });
  return found;
}

SpotResult SpotMeter::measureSample(const SpotSample& sample) {
  moreOnThisFrame_ = false;
  if (sample.frameSize.empty()) return {std::nullopt, NoSpotReason::UnsupportedFrame};
  if (sample.frameSize != frameSize_) {
    // Another camera format: nothing followed so far applies.
    frameSize_ = sample.frameSize;
    areas_.clear();
    lostArea_ = {};
    following_ = false;
    lookNow_ = true;
    nextBand_ = 0;
  }

  std::optional<SpotMeasurement> spot;
  // Neighbourhoods that held only part of a spot, grown to hold all of it.
  std::vector<cv::Rect> grown;
  for (std::size_t i = 0; i < sample.areaCount && !spot; ++i) {
    const AreaMeasurement measured = measureArea(sample.areas[i], noiseDeviation_, frameSize_);
    if (measured.spot) {
      spot = measured.spot;
      followedPeak_ = measured.smoothedPeak;
      areas_ = {measured.next};
    } else if (!measured.next.empty()) {
      grown.push_back(measured.next);
    }
  }
  if (!spot && following_) {
    // A spot gone from its neighbourhood is looked for at once rather than
    // reported where it no longer is; one that only faded is measured there
    // again.
    lostArea_ = areas_.empty() ? cv::Rect() : areas_.front();
    passesLost_ = 0;
    lookNow_ = true;
  } else if (spot || (!lostArea_.empty() && ++passesLost_ > passesLostWatched)) {
    lostArea_ = {};
  }
  following_ = spot.has_value();
  if (!spot) areas_ = grown;

  // A look, or a band that is the whole frame, has looked.
  if (sample.look.step > 0 || (sample.band.step > 0 && sample.bands == 1)) lookNow_ = false;
  if (sample.bandIndex >= 0) nextBand_ = sample.bandIndex + 1;
  std::vector<SpotCandidate> found = search(sample);
  if (spot) {
    // The spot followed, found again, is no other place; a place no
    // brighter than it is not worth a look.
    const cv::Point at(cvRound(spot->x), cvRound(spot->y));
    std::erase_if(found, [&](const SpotCandidate& candidate) {
      return candidate.neighbourhood.contains(at) || candidate.peak <= brighterBy * followedPeak_;
    });
    if (!found.empty()) {
      // The brighter places are measured first and the spot followed last.
      std::vector<cv::Rect> next;
      next.reserve(found.size() + areas_.size());
      for (const SpotCandidate& candidate : found) next.push_back(candidate.neighbourhood);
      next.insert(next.end(), areas_.begin(), areas_.end());
      areas_ = std::move(next);
      moreOnThisFrame_ = true;
    }
    return {spot, NoSpotReason::NothingStandsOut};
  }
  for (const SpotCandidate& candidate : found) areas_.push_back(candidate.neighbourhood);
  moreOnThisFrame_ = !areas_.empty() || lookNow_;
  return {std::nullopt, moreOnThisFrame_ ? NoSpotReason::Pending : NoSpotReason::NothingStandsOut};
}
