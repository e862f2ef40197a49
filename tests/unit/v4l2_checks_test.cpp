/*
 * Tests of the checks applied to what a V4L2 driver reports. checkedFormat turns a v4l2_pix_format
 * into a V4l2Format or refuses it, usableBufferCount caps a granted buffer count, and frameBytes
 * decides how many bytes of a dequeued buffer make a frame. Each test walks a table of driver
 * values with the expected outcome beside them, naming the case in every failure.
 */
#include "camera/v4l2_checks.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdint>
#include <limits>

namespace {

// Only the fields the checks read are set; value-initialisation leaves every other field of the
// driver's answer zero.
v4l2_pix_format driverFormat(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height,
                             std::uint32_t bytesPerLine) {
  v4l2_pix_format format{};
  format.pixelformat = fourcc;
  format.width = width;
  format.height = height;
  format.bytesperline = bytesPerLine;
  return format;
}

// The largest value a 32-bit driver field can hold, used to probe overflow in widths, heights,
// line lengths, buffer counts and byte counts.
constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();

}  // namespace

TEST(CheckedFormat, TakesSizesAndLineLengthsADriverCouldMeanAndRefusesTheRest) {
  const struct {
    const char* name;
    v4l2_pix_format driver;
    int expectedBytesPerLine;  // -1: refused
  } cases[] = {
      {"MJPG", driverFormat(V4L2_PIX_FMT_MJPEG, 4000, 3000, 0), 0},
      {"MJPG, line length ignored", driverFormat(V4L2_PIX_FMT_MJPEG, 640, 480, most), 0},
      {"NV12, not read by rows", driverFormat(V4L2_PIX_FMT_NV12, 640, 480, 640), 0},
      {"YUYV packed", driverFormat(V4L2_PIX_FMT_YUYV, 640, 480, 1280), 1280},
      {"YUYV padded four times", driverFormat(V4L2_PIX_FMT_YUYV, 640, 480, 5120), 5120},
      {"YUYV line short of a row", driverFormat(V4L2_PIX_FMT_YUYV, 640, 480, 1279), -1},
      {"YUYV line over four rows", driverFormat(V4L2_PIX_FMT_YUYV, 640, 480, 5121), -1},
      {"YUYV no line length", driverFormat(V4L2_PIX_FMT_YUYV, 640, 480, 0), -1},
      {"YUYV width over 2^30", driverFormat(V4L2_PIX_FMT_YUYV, (1u << 30) + 1, 1, 0x80000002u), -1},
      {"GREY at the largest side", driverFormat(V4L2_PIX_FMT_GREY, 16384, 16384, 16384), 16384},
      {"Y16 odd width", driverFormat(V4L2_PIX_FMT_Y16, 3, 1, 6), 6},
      {"no width", driverFormat(V4L2_PIX_FMT_MJPEG, 0, 480, 0), -1},
      {"width over 16384", driverFormat(V4L2_PIX_FMT_MJPEG, 16385, 480, 0), -1},
      {"height over int", driverFormat(V4L2_PIX_FMT_GREY, 640, 0x80000000u, 640), -1},
      {"largest everywhere", driverFormat(V4L2_PIX_FMT_GREY, most, most, most), -1},
  };
  for (const auto& c : cases) {
    const std::optional<V4l2Format> checked = checkedFormat(c.driver);
    // ASSERT rather than EXPECT: a refused format has no value to compare, so a mismatch ends the
    // test before the empty optional could be dereferenced.
    ASSERT_EQ(checked.has_value(), c.expectedBytesPerLine >= 0) << c.name;
    if (!checked) continue;
    // An accepted format keeps width and height as int. Its line length is the driver's for
    // formats read by rows and 0 for MJPG and NV12. For YUYV 640 wide, 1280 (two bytes a pixel) to
    // 5120 (four times that) is taken, while 1279, 5121 and 0 are refused.
    EXPECT_EQ(*checked, (V4l2Format{c.driver.pixelformat, static_cast<int>(c.driver.width),
                                    static_cast<int>(c.driver.height), c.expectedBytesPerLine}))
        << c.name;
  }
}

TEST(DriverBuffers, AtMost32AreUsedAndAFrameMustFitItsBuffer) {
  // Counts above 32 are cut to 32, the largest 32-bit value included; 0 stays 0.
  for (const auto& [granted, used] : {std::pair{0u, 0u}, {4u, 4u}, {32u, 32u}, {33u, 32u}, {most, 32u}})
    EXPECT_EQ(usableBufferCount(granted), used) << granted;

  const auto buffer = [](std::uint32_t bytesUsed, std::uint32_t flags) {
    v4l2_buffer answer{};
    answer.bytesused = bytesUsed;
    answer.flags = flags;
    return answer;
  };
  // frameBytes is given the buffer's mapped length. 1 to 1000 used bytes without the error flag
  // are taken, with or without the done flag. 0, more than 1000, or the error flag gives nullopt.
  constexpr std::size_t length = 1000;
  EXPECT_EQ(frameBytes(buffer(600, 0), length), 600u);
  EXPECT_EQ(frameBytes(buffer(1000, V4L2_BUF_FLAG_DONE), length), 1000u);
  EXPECT_EQ(frameBytes(buffer(1001, 0), length), std::nullopt) << "more than the buffer holds";
  EXPECT_EQ(frameBytes(buffer(most, 0), length), std::nullopt) << "more than the buffer holds";
  EXPECT_EQ(frameBytes(buffer(0, 0), length), std::nullopt) << "empty";
  EXPECT_EQ(frameBytes(buffer(600, V4L2_BUF_FLAG_ERROR), length), std::nullopt) << "flagged";
}
