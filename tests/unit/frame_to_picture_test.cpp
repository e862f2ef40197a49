#include "video/frame_to_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/core.hpp>

#include "video/crop_viewport.h"
#include "video/display_image.h"

namespace {

// Each pixel holds its own column and row (blue and green).
cv::Mat coordinateFrame(int width, int height) {
  cv::Mat frame(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.at<cv::Vec3b>(y, x) = {static_cast<uchar>(x), static_cast<uchar>(y), 0};
  return frame;
}

}  // namespace

// The marks must sit on what the presentation shows: every picture pixel
// shows the frame pixel whose mapped square it lies in, at every zoom level,
// pan and picture size, enlarged and reduced.
TEST(FrameToPicture, PutsEachFramePixelWhereThePresentationShowsIt) {
  const cv::Mat frame = coordinateFrame(240, 180);
  const struct {
    int zoomLevel;
    int centerX;
    int centerY;
    cv::Size picture;
  } cases[] = {
      {1, 120, 90, {240, 180}}, {1, 120, 90, {700, 525}}, {1, 120, 90, {100, 75}},
      {2, 30, 170, {640, 480}}, {3, 200, 60, {333, 250}}, {8, 239, 0, {900, 675}},
  };
  for (const auto& c : cases) {
    ViewState view{c.zoomLevel, c.centerX, c.centerY, 0, 0};
    const cv::Mat viewport = viewportView(frame, view);
    cv::Mat shown(c.picture, CV_8UC4);
    ASSERT_TRUE(scaleForDisplay(viewport, shown));
    const auto mapping = frameToPicture(frame.size(), view, c.picture.width, c.picture.height);
    ASSERT_TRUE(mapping.has_value());
    const double halfX = mapping->scaleX() / 2.0;
    const double halfY = mapping->scaleY() / 2.0;
    int wrong = 0;
    for (int y = 0; y < shown.rows; ++y)
      for (int x = 0; x < shown.cols; ++x) {
        const cv::Vec4b pixel = shown.at<cv::Vec4b>(y, x);
        const cv::Point2d at =
            mapping->toPicture({static_cast<double>(pixel[0]), static_cast<double>(pixel[1])});
        // The pixel's top left corner lies in the frame pixel's square.
        const bool inside =
            x >= at.x - halfX - 1e-9 && x < at.x + halfX && y >= at.y - halfY - 1e-9 && y < at.y + halfY;
        if (!inside) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "level " << c.zoomLevel << " at " << c.centerX << "," << c.centerY << " on "
                        << c.picture;
  }
}

TEST(FrameToPicture, ScalesLengthsAndHasNoMappingWithoutAPicture) {
  const ViewState atLevel4{4, 2000, 1500, 0, 0};
  const auto mapping = frameToPicture({4000, 3000}, atLevel4, 800.0, 600.0);
  ASSERT_TRUE(mapping.has_value());
  EXPECT_DOUBLE_EQ(mapping->scaleX(), 0.8);
  EXPECT_DOUBLE_EQ(mapping->scaleY(), 0.8);
  // The view centre is the picture's centre.
  const cv::Point2d center = mapping->toPicture({2000.0 - 0.5, 1500.0 - 0.5});
  EXPECT_DOUBLE_EQ(center.x, 400.0);
  EXPECT_DOUBLE_EQ(center.y, 300.0);

  EXPECT_FALSE(frameToPicture({0, 0}, atLevel4, 800.0, 600.0).has_value());
  EXPECT_FALSE(frameToPicture({4000, 3000}, atLevel4, 0.0, 600.0).has_value());
}
