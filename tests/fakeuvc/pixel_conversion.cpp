/*
 * Turns RGB pictures into the raw byte layouts the fake camera sends. YUYV uses BT.601
 * limited-range fixed-point coefficients, and the monochrome formats use one full-range luma per
 * pixel. Each formula scales by 256 and adds 128 before shifting right by 8, which rounds to the
 * nearest value.
 */
#include "pixel_conversion.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace fakeuvc {

namespace {

std::uint8_t clampByte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// BT.601 luma over the full 0..255 range, as monochrome sensors deliver it.
std::uint8_t fullRangeLuma(const std::uint8_t* rgb) {
  // The weights sum to 256, so white maps exactly to 255 and black to 0.
  return static_cast<std::uint8_t>((77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2] + 128) >> 8);
}

}  // namespace

std::vector<std::uint8_t> toYuyv(const RgbImage& picture) {
  std::vector<std::uint8_t> out(std::size_t(picture.width) * picture.height * 2);
  auto luma = [](const std::uint8_t* p) {
    // The weights sum to 220, so black gives 16 and white gives (220 * 255 + 128) >> 8 + 16 = 235.
    return clampByte(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
  };
  // Each pair of pixels (6 RGB bytes) becomes four bytes Y0 U Y1 V. Both pixels keep their own
  // luma, and they share chroma taken from their average colour.
  for (std::size_t pair = 0; pair < out.size() / 4; ++pair) {
    const std::uint8_t* a = &picture.pixels[pair * 6];
    const std::uint8_t* b = a + 3;
    const int r = (a[0] + b[0]) / 2;
    const int g = (a[1] + b[1]) / 2;
    const int bl = (a[2] + b[2]) / 2;
    std::uint8_t* target = &out[pair * 4];
    target[0] = luma(a);
    // Both chroma rows of coefficients sum to zero, so any grey gives U and V of exactly 128.
    target[1] = clampByte(((-38 * r - 74 * g + 112 * bl + 128) >> 8) + 128);
    target[2] = luma(b);
    target[3] = clampByte(((112 * r - 94 * g - 18 * bl + 128) >> 8) + 128);
  }
  return out;
}

std::vector<std::uint8_t> toMonochrome(const RgbImage& picture, std::uint32_t fourcc) {
  const std::size_t pixels = std::size_t(picture.width) * picture.height;
  std::vector<std::uint8_t> out;
  switch (fourcc) {
    case V4L2_PIX_FMT_GREY:
      out.resize(pixels);
      for (std::size_t i = 0; i < pixels; ++i) out[i] = fullRangeLuma(&picture.pixels[i * 3]);
      break;
    case V4L2_PIX_FMT_Y16:
      out.resize(pixels * 2);
      for (std::size_t i = 0; i < pixels; ++i)
        out[2 * i] = out[2 * i + 1] = fullRangeLuma(&picture.pixels[i * 3]);
      break;
    case V4L2_PIX_FMT_Y10:
      out.resize(pixels * 2);
      for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned luma = fullRangeLuma(&picture.pixels[i * 3]);
        // The top two bits are copied into the low bits so the 10-bit range is filled: luma 255
        // gives 1023 and luma 128 gives 514.
        const unsigned sample = (luma << 2) | (luma >> 6);
        out[2 * i] = static_cast<std::uint8_t>(sample & 0xff);
        out[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
      }
      break;
    // Any other format falls through here and leaves out empty.
    default: break;
  }
  return out;
}

}  // namespace fakeuvc
