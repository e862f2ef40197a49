#pragma once

#include <cstddef>
#include <opencv2/core/types.hpp>
#include <span>
#include <vector>

#include "measure/circle_fit.h"
#include "measure/spot_measurement.h"

// The centroids of a spot swept round by a turning part: the circle they
// lie on has the rotation axis at its centre and the centring error as its
// radius. Keeps the last maxPoints; the oldest goes first.
class RunoutTrack {
 public:
  static constexpr std::size_t maxPoints = 2000;

  // Takes the spot's centroid, unless the spot is flagged near the edge,
  // where the frame's edge pulls the centroid off the spot's path. True
  // when taken.
  bool add(const SpotMeasurement& spot);
  void clear();

  std::size_t size() const { return points_.size(); }
  // The points kept, in no particular order (for drawing and fitting).
  std::span<const cv::Point2d> points() const { return points_; }
  CircleFitResult fit() const { return fitCircle(points_); }

 private:
  std::vector<cv::Point2d> points_;
  std::size_t oldest_ = 0;  // once full, the slot the next point takes
};
