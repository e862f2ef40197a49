/*
 * Checks isSoleOwner, which decides whether a frame's pixels may be written over again. It must be
 * true only for a matrix that allocated its own pixels and is their only holder.
 */
#include "camera/frame_buffers.h"

#include <gtest/gtest.h>

TEST(FrameBuffers, OnlyPixelsNobodyElseHoldsAreWrittenAgain) {
  const cv::Mat owned(4, 4, CV_8UC3);
  // Copying shares the pixels, so owned and shared now both hold them and neither is the sole
  // owner.
  cv::Mat shared = owned;
  cv::Mat userData(4, 4, CV_8UC3, shared.data);
  const struct {
    const char* what;
    cv::Mat frame;
    bool reusable;
  } cases[] = {
      {"a frame of its own", cv::Mat(4, 4, CV_8UC3), true},
      {"a frame another matrix shares", shared, false},
      {"a region of a larger frame",
       cv::Mat(8, 8, CV_8UC3)(cv::Rect(2, 2, 4, 4)).clone()(cv::Rect(1, 1, 2, 2)), false},
      {"pixels the caller allocated", userData, false},
      {"no frame", cv::Mat(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSoleOwner(c.frame), c.reusable) << c.what;
}
