#include "video/frame_to_picture.h"

#include "video/crop_viewport.h"

FrameToPicture::FrameToPicture(cv::Rect viewport, double pictureWidth, double pictureHeight)
    : origin_(viewport.x, viewport.y),
      scaleX_(pictureWidth / viewport.width),
      scaleY_(pictureHeight / viewport.height) {}

cv::Point2d FrameToPicture::toPicture(cv::Point2d framePoint) const {
  // Frame pixel c covers [c - 0.5, c + 0.5) around its centre; the
  // presentation's pixel x shows column floor(x / scale) of the viewport.
  return {(framePoint.x - origin_.x + 0.5) * scaleX_, (framePoint.y - origin_.y + 0.5) * scaleY_};
}

std::optional<FrameToPicture> frameToPicture(cv::Size frameSize, const ViewState& view, double pictureWidth,
                                             double pictureHeight) {
  if (pictureWidth <= 0.0 || pictureHeight <= 0.0) return std::nullopt;
  const cv::Rect viewport =
      viewportRect(frameSize.width, frameSize.height, view.zoomLevel, view.viewCenterX, view.viewCenterY);
  if (viewport.empty()) return std::nullopt;
  return FrameToPicture(viewport, pictureWidth, pictureHeight);
}
