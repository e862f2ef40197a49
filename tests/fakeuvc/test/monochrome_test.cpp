// A monochrome camera: FAKEUVC_FORMATS=GREY,Y16,Y10. It lists only those,
// at its one size, settles every other request on the first, and sends the
// same picture in each depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

constexpr std::uint32_t width = 1280;
constexpr std::uint32_t height = 1024;

struct Depth {
  std::uint32_t fourcc;
  const char* description;
  std::uint32_t bytesPerPixel;
};

const Depth depths[] = {
    {fourcc("GREY"), "8-bit Greyscale", 1},
    {fourcc("Y16 "), "16-bit Greyscale", 2},
    {fourcc("Y10 "), "10-bit Greyscale", 2},
};

// One frame of `fourcc`, its bytes.
std::vector<std::uint8_t> oneFrame(const Node& camera, std::uint32_t fourcc) {
  auto buffers = client::startStream(camera, fourcc, width, height, 2);
  if (!buffers) return {};
  const auto buffer = client::nextFrame(camera);
  if (!buffer) return {};
  const auto bytes = buffers->bytes(*buffer);
  std::vector<std::uint8_t> frame(bytes.begin(), bytes.end());
  EXPECT_EQ(camera.streamOff(), 0);
  buffers.reset();
  EXPECT_EQ(camera.requestBuffers(0), 0);
  return frame;
}

}  // namespace

TEST(Monochrome, ListsOnlyTheOfferedFormatsAtTheirOneSize) {
  const Node camera;
  for (std::uint32_t index = 0;; ++index) {
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    description.index = index;
    const int error = camera.call(VIDIOC_ENUM_FMT, &description);
    if (index == std::size(depths)) {
      EXPECT_EQ(error, EINVAL);
      break;
    }
    ASSERT_EQ(error, 0);
    const Depth& depth = depths[index];
    EXPECT_EQ(client::fourccText(description.pixelformat), client::fourccText(depth.fourcc));
    EXPECT_STREQ(reinterpret_cast<const char*>(description.description), depth.description);
    EXPECT_EQ(description.flags, 0u);

    v4l2_frmsizeenum size{};
    size.pixel_format = depth.fourcc;
    ASSERT_EQ(camera.call(VIDIOC_ENUM_FRAMESIZES, &size), 0);
    EXPECT_EQ(size.discrete.width, width);
    EXPECT_EQ(size.discrete.height, height);
    size.index = 1;
    EXPECT_EQ(camera.call(VIDIOC_ENUM_FRAMESIZES, &size), EINVAL);

    // As the driver reports them: whole lines of whole samples.
    v4l2_format set{};
    ASSERT_EQ(camera.setFormat(depth.fourcc, 640, 480, &set), 0);
    EXPECT_EQ(set.fmt.pix.width, width);
    EXPECT_EQ(set.fmt.pix.bytesperline, width * depth.bytesPerPixel);
    EXPECT_EQ(set.fmt.pix.sizeimage, width * height * depth.bytesPerPixel);
  }

  v4l2_frmsizeenum motionJpeg{};
  motionJpeg.pixel_format = fourcc("MJPG");
  EXPECT_EQ(camera.call(VIDIOC_ENUM_FRAMESIZES, &motionJpeg), EINVAL);
  // A format the camera does not offer settles on its first.
  v4l2_format set{};
  ASSERT_EQ(camera.setFormat(fourcc("MJPG"), 4000, 3000, &set), 0);
  EXPECT_EQ(client::fourccText(set.fmt.pix.pixelformat), "GREY");
  EXPECT_EQ(set.fmt.pix.width, width);
}

TEST(Monochrome, EachDepthCarriesTheSamePicture) {
  const Node camera;
  const auto grey = oneFrame(camera, fourcc("GREY"));
  const auto y16 = oneFrame(camera, fourcc("Y16 "));
  const auto y10 = oneFrame(camera, fourcc("Y10 "));
  const std::size_t pixels = std::size_t(width) * height;
  ASSERT_EQ(grey.size(), pixels);
  ASSERT_EQ(y16.size(), pixels * 2);
  ASSERT_EQ(y10.size(), pixels * 2);

  // The built-in scene: a dark field with bright spots on it.
  EXPECT_LT(std::accumulate(grey.begin(), grey.end(), 0.0) / pixels, 60.0);
  EXPECT_GT(*std::max_element(grey.begin(), grey.end()), 200);

  std::size_t y16Mismatches = 0;
  std::size_t y10Mismatches = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    // Y16 uses the full 16-bit range: the luma in the top byte and again in
    // the bottom one. Y10 has it in the top 8 of its 10 bits.
    const unsigned sample16 = y16[2 * i] | (y16[2 * i + 1] << 8);
    const unsigned sample10 = y10[2 * i] | (y10[2 * i + 1] << 8);
    if (sample16 != (grey[i] * 0x101u)) ++y16Mismatches;
    if (sample10 > 1023 || sample10 >> 2 != grey[i]) ++y10Mismatches;
  }
  EXPECT_EQ(y16Mismatches, 0u);
  EXPECT_EQ(y10Mismatches, 0u);
}
