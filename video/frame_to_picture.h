#pragma once

#include <opencv2/core/types.hpp>
#include <optional>

#include "video/view_state.h"

// Where the frame's pixels appear on the picture control: the viewport that
// the crop cuts out of the frame, stretched over the whole control as the
// presentation stretches it. Marks drawn through it stay on the frame's
// features at every zoom level and pan.
class FrameToPicture {
 public:
  // `viewport` is the frame's region shown, not empty; the picture is
  // pictureWidth x pictureHeight control pixels.
  FrameToPicture(cv::Rect viewport, double pictureWidth, double pictureHeight);

  // A frame point, pixel centres at whole numbers (as the measurement and
  // the overlay have them), in control coordinates, where the control pixel
  // (i, j) covers [i, i + 1) x [j, j + 1): the centre of a frame pixel lands
  // in the middle of the control pixels that show it.
  cv::Point2d toPicture(cv::Point2d framePoint) const;
  // Control pixels per frame pixel, across and down.
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }

 private:
  cv::Point2d origin_;
  double scaleX_;
  double scaleY_;
};

// The mapping of a `frameSize` frame shown by `view` on a picture of
// pictureWidth x pictureHeight control pixels, with the viewport the crop
// takes (viewportRect); none when the frame or the picture is empty.
std::optional<FrameToPicture> frameToPicture(cv::Size frameSize, const ViewState& view, double pictureWidth,
                                             double pictureHeight);
