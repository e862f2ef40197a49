/*
 * Turns a driver's raw format, buffer count and dequeued buffer into values this program may size
 * memory by, or refuses them.
 */
#include "camera/v4l2_checks.h"

#include <algorithm>

#include "camera/pixel_formats.h"

// A side of 0 is refused along with one above maxFormatSide, so both sides fit an int before the
// casts below.
std::optional<V4l2Format> checkedFormat(const v4l2_pix_format& format) {
  const auto side = [](std::uint32_t value) { return value >= 1 && value <= std::uint32_t{maxFormatSide}; };
  if (!side(format.width) || !side(format.height)) return std::nullopt;
  const auto width = static_cast<int>(format.width);
  const auto height = static_cast<int>(format.height);
  const std::uint64_t row = rowBytes(format.pixelformat, width);
  // A row size of 0 marks a format not read row by row; its line length is not checked and is
  // stored as 0.
  if (row == 0) return V4l2Format{format.pixelformat, width, height, 0};
  if (!lineLengthFits(row, format.bytesperline)) return std::nullopt;
  return V4l2Format{format.pixelformat, width, height, static_cast<int>(format.bytesperline)};
}

std::uint32_t usableBufferCount(std::uint32_t granted) {
  return std::min(granted, maxStreamBuffers);
}

std::optional<std::size_t> frameBytes(const v4l2_buffer& buffer, std::size_t bufferLength) {
  // The error flag is tested first, so a flagged frame is dropped even when it reports bytes;
  // bytesused equal to the buffer length still passes.
  if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0 || buffer.bytesused == 0) return std::nullopt;
  if (buffer.bytesused > bufferLength) return std::nullopt;
  return buffer.bytesused;
}
