#include "camera/frame_decoder.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <climits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace {

// A picture with edges and colours, so a wrong channel order or a sheared
// row shows as a large difference.
cv::Mat testPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC3, cv::Scalar(30, 60, 90));
  cv::rectangle(picture, {width / 8, height / 8, width / 3, height / 3}, cv::Scalar(255, 0, 0), cv::FILLED);
  cv::circle(picture, {width * 2 / 3, height / 2}, height / 4, cv::Scalar(0, 0, 255), cv::FILLED);
  return picture;
}

RawFrame jpegFrame(const cv::Mat& picture, int announcedWidth, int announcedHeight) {
  std::vector<std::uint8_t> bytes;
  cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
  RawFrame frame;
  frame.bytes = std::move(bytes);
  frame.fourcc = V4L2_PIX_FMT_MJPEG;
  frame.width = announcedWidth;
  frame.height = announcedHeight;
  return frame;
}

double meanDifference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  const cv::Scalar mean = cv::mean(difference);
  return (mean[0] + mean[1] + mean[2]) / 3.0;
}

RawFrame uncompressed(std::uint32_t fourcc, int width, int height, int bytesPerLine,
                      std::vector<std::uint8_t> bytes) {
  RawFrame frame;
  frame.fourcc = fourcc;
  frame.width = width;
  frame.height = height;
  frame.bytesPerLine = bytesPerLine;
  frame.bytes = std::move(bytes);
  return frame;
}

}  // namespace

TEST(FrameDecoder, MotionJpegBecomesTheBgrPictureAtTheSizeThePictureHas) {
  const cv::Mat picture = testPicture(160, 120);
  FrameDecoder decoder;
  for (const cv::Size announced : {cv::Size(160, 120), cv::Size(640, 480)}) {
    cv::Mat bgr(7, 5, CV_8UC1);  // whatever the target held before
    ASSERT_TRUE(decoder.decode(jpegFrame(picture, announced.width, announced.height), bgr));
    EXPECT_EQ(bgr.size(), picture.size());
    EXPECT_EQ(bgr.type(), CV_8UC3);
    EXPECT_LT(meanDifference(bgr, picture), 3.0);
  }
}

TEST(FrameDecoder, DamagedOrUnknownFramesGiveNoPicture) {
  FrameDecoder decoder;
  cv::Mat bgr;
  RawFrame cut = jpegFrame(testPicture(64, 48), 64, 48);
  cut.bytes.resize(40);  // ends inside the header
  EXPECT_FALSE(decoder.decode(cut, bgr));

  RawFrame noise = cut;
  noise.bytes.assign(5000, 0x5a);
  EXPECT_FALSE(decoder.decode(noise, bgr));

  RawFrame empty = cut;
  empty.bytes.clear();
  EXPECT_FALSE(decoder.decode(empty, bgr));

  RawFrame unknown = jpegFrame(testPicture(64, 48), 64, 48);
  unknown.fourcc = V4L2_PIX_FMT_NV12;
  EXPECT_FALSE(decoder.decode(unknown, bgr));
  EXPECT_FALSE(FrameDecoder::canDecode(V4L2_PIX_FMT_NV12));

  // Packed YUV shorter than its rows says.
  RawFrame shortYuv;
  shortYuv.fourcc = V4L2_PIX_FMT_YUYV;
  shortYuv.width = 4;
  shortYuv.height = 2;
  shortYuv.bytesPerLine = 8;
  shortYuv.bytes.assign(15, 128);
  EXPECT_FALSE(decoder.decode(shortYuv, bgr));
}

TEST(FrameDecoder, PackedYuvRowsAreReadWithTheirOwnLineLength) {
  // Two rows of 4 pixels in rows of 12 bytes: a grey row and a bright row,
  // with padding that must not show up as pixels.
  RawFrame frame;
  frame.fourcc = V4L2_PIX_FMT_YUYV;
  frame.width = 4;
  frame.height = 2;
  frame.bytesPerLine = 12;
  frame.bytes = {128, 128, 128, 128, 128, 128, 128, 128, 0, 0, 0, 0,
                 235, 128, 235, 128, 235, 128, 235, 128, 0, 0, 0, 0};
  FrameDecoder decoder;
  cv::Mat bgr;
  ASSERT_TRUE(decoder.decode(frame, bgr));
  ASSERT_EQ(bgr.size(), cv::Size(4, 2));
  for (int x = 0; x < 4; ++x) {
    const cv::Vec3b grey = bgr.at<cv::Vec3b>(0, x);
    const cv::Vec3b bright = bgr.at<cv::Vec3b>(1, x);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(grey[c], 128, 3) << x;
      EXPECT_GT(bright[c], 225) << x;
    }
  }
}

TEST(FrameDecoder, GreyAndY16FramesBecomeGreyBgrReadWithTheirLineLength) {
  EXPECT_TRUE(FrameDecoder::canDecode(V4L2_PIX_FMT_GREY));
  EXPECT_TRUE(FrameDecoder::canDecode(V4L2_PIX_FMT_Y16));
  EXPECT_FALSE(FrameDecoder::canDecode(V4L2_PIX_FMT_Y10));
  // Three pixels a row; padding (0xee) that must not show. Y16 is little
  // endian in rows of an odd length, so its pixels sit at odd addresses.
  const struct {
    const char* name;
    RawFrame frame;
    std::uint8_t expected[2][3];
  } cases[] = {
      {"GREY",
       uncompressed(V4L2_PIX_FMT_GREY, 3, 2, 5, {10, 128, 255, 0xee, 0xee, 0, 1, 254, 0xee, 0xee}),
       {{10, 128, 255}, {0, 1, 254}}},
      {"Y16",
       uncompressed(V4L2_PIX_FMT_Y16, 3, 2, 7,
                    {0x00, 0x00, 0xff, 0x00, 0x00, 0x01, 0xee, 0x00, 0x80, 0xff, 0x7f, 0xff, 0xff, 0xee}),
       {{0, 0, 1}, {128, 127, 255}}},
  };
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr;
    ASSERT_TRUE(decoder.decode(c.frame, bgr)) << c.name;
    ASSERT_EQ(bgr.size(), cv::Size(3, 2)) << c.name;
    ASSERT_EQ(bgr.type(), CV_8UC3) << c.name;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(bgr.at<cv::Vec3b>(y, x), cv::Vec3b::all(c.expected[y][x]))
            << c.name << " at " << x << "," << y;
  }
}

// Sizes a driver or a damaged buffer could give, each refused without
// reading past the buffer or overflowing (run under the sanitizers).
TEST(FrameDecoder, UncompressedFramesTheBufferDoesNotHoldAreRefused) {
  const struct {
    const char* name;
    std::uint32_t fourcc;
    int width, height, bytesPerLine;
    std::size_t bytes;
  } cases[] = {
      {"GREY one byte short", V4L2_PIX_FMT_GREY, 4, 3, 4, 11},
      {"Y16 one byte short", V4L2_PIX_FMT_Y16, 4, 3, 8, 23},
      {"UYVY one byte short", V4L2_PIX_FMT_UYVY, 4, 2, 8, 15},
      {"line shorter than a row", V4L2_PIX_FMT_Y16, 4, 3, 7, 64},
      {"line over four rows", V4L2_PIX_FMT_GREY, 4, 3, 17, 64},
      {"negative line", V4L2_PIX_FMT_YUYV, 4, 2, -8, 64},
      {"no width", V4L2_PIX_FMT_GREY, 0, 3, 4, 64},
      {"negative height", V4L2_PIX_FMT_GREY, 4, -1, 4, 64},
      {"over 16384 high", V4L2_PIX_FMT_GREY, 4, 16385, 4, 4 * 16385},
      {"twice the width overflows", V4L2_PIX_FMT_YUYV, (1 << 30) + 1, 1, 4, 64},
      {"largest int everywhere", V4L2_PIX_FMT_Y16, INT_MAX, INT_MAX, INT_MAX, 64},
      {"Y10, well formed", V4L2_PIX_FMT_Y10, 4, 2, 8, 16},
  };
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr;
    EXPECT_FALSE(decoder.decode(
        uncompressed(c.fourcc, c.width, c.height, c.bytesPerLine, std::vector<std::uint8_t>(c.bytes, 0x80)),
        bgr))
        << c.name;
  }
}
