#pragma once

#include <chrono>
#include <deque>
#include <opencv2/core/types.hpp>
#include <optional>

#include "measure/spot_measurement.h"

// The spots of the live measurements over the last second, for zeroing the
// optical centre on a reference (a reference mirror, a master part): the
// mean of a second's centroids is steadier than any one of them.
class RecentSpots {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds span{1};

  // A live measurement at `time`, the latest so far; a frame without a spot
  // adds nothing.
  void add(Clock::time_point time, const std::optional<SpotMeasurement>& spot);
  void clear() { spots_.clear(); }

  struct Mean {
    cv::Point2d centroid;
    int count = 0;                   // spots averaged
    int flagged = 0;                 // of them, with a flag set
    double standardDeviation = 0.0;  // of their distances from the mean, frame pixels
  };
  // Over the spots from `span` before `now` on; nullopt without any.
  std::optional<Mean> mean(Clock::time_point now) const;

 private:
  struct Entry {
    Clock::time_point time;
    SpotMeasurement spot;
  };
  std::deque<Entry> spots_;
};
