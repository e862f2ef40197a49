#include "measure/runout_track.h"

bool RunoutTrack::add(const SpotMeasurement& spot) {
  if (spot.flags.nearEdge) return false;
  const cv::Point2d point(spot.x, spot.y);
  if (points_.size() < maxPoints) {
    points_.push_back(point);
  } else {
    // A ring: the circle fit and the dots drawn need no order.
    points_[oldest_] = point;
    oldest_ = (oldest_ + 1) % maxPoints;
  }
  return true;
}

void RunoutTrack::clear() {
  points_.clear();
  oldest_ = 0;
}
