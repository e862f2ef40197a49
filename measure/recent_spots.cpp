/*
 * Keeps timestamped spots in a window and averages those within span of a given time.
 */
#include "measure/recent_spots.h"

#include <cmath>

void RecentSpots::add(Clock::time_point time, const std::optional<SpotMeasurement>& spot) {
  while (!spots_.empty() && time - spots_.front().time > span) spots_.pop_front();
  if (spot) spots_.push_back({time, *spot});
}

std::optional<RecentSpots::Mean> RecentSpots::mean(Clock::time_point now) const {
  Mean mean;
  cv::Point2d sum;
  for (const Entry& entry : spots_) {
    // `now` may be later than the last add, so each entry's age is checked again here.
    if (now - entry.time > span) continue;
    sum += cv::Point2d(entry.spot.x, entry.spot.y);
    ++mean.count;
    const SpotFlags& flags = entry.spot.flags;
    if (flags.saturated || flags.nearEdge || flags.lowSignal) ++mean.flagged;
  }
  if (mean.count == 0) return std::nullopt;
  mean.centroid = sum / mean.count;
  double squares = 0.0;
  for (const Entry& entry : spots_) {
    if (now - entry.time > span) continue;
    const double distance = std::hypot(entry.spot.x - mean.centroid.x, entry.spot.y - mean.centroid.y);
    squares += distance * distance;
  }
  // Divides by the count, not count−1: spots at (0,0) and (2,0) give centroid (1,0) and deviation
  // 1.
  mean.standardDeviation = std::sqrt(squares / mean.count);
  return mean;
}
