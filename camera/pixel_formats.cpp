/*
 * Turns pixel-format codes into printable names and row sizes, and checks a driver's line length
 * against a row's bytes before rows are walked.
 */
#include "camera/pixel_formats.h"

#include <linux/videodev2.h>

std::string fourccName(std::uint32_t fourcc) {
  std::string name;
  // The lowest byte holds the code's first character, so shift 0 yields the first letter.
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = static_cast<unsigned char>((fourcc >> shift) & 0xffu);
    name += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::uint64_t rowBytes(std::uint32_t fourcc, int width) {
  if (width <= 0) return 0;
  const auto pixels = static_cast<std::uint64_t>(width);
  switch (fourcc) {
    case V4L2_PIX_FMT_GREY: return pixels;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_Y16: return pixels * 2;
    // A 0 here makes lineLengthFits refuse any line length.
    default: return 0;
  }
}

bool lineLengthFits(std::uint64_t rowBytes, std::int64_t bytesPerLine) {
  if (rowBytes == 0 || bytesPerLine <= 0) return false;
  const auto line = static_cast<std::uint64_t>(bytesPerLine);
  // A quarter of the line, rounded up, against the row: four rows' worth
  // without a product that could overflow.
  const std::uint64_t quarterLine = line / 4 + (line % 4 != 0 ? 1 : 0);
  return line >= rowBytes && quarterLine <= rowBytes;
}
