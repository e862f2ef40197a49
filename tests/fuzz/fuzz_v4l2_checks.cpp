// Fuzzes the checks on a driver's answers, and the frame decoder's reading of
// an uncompressed frame that passed them.
//
// An input is up to eight little-endian 32-bit words, missing ones zero:
// the format's pixel format, width, height, bytesperline and sizeimage, the
// number of buffers REQBUFS granted, and a dequeued buffer's bytesused and
// flags. Each buffer is sizeimage long, as the driver allocates them.
//
// It checks what the rest of the program relies on: a checked format has
// sides of 1 to 16384 and, when read row by row, a line length that holds a
// row and pads it at most four times, so bytesPerLine * height stays within
// 2^31 bytes; a checked format given back by the driver is taken unchanged;
// at most 32 buffers are used; a frame's bytes are those the driver says it
// used, only when they lie in its buffer and are not flagged. A small enough
// frame that passed is then decoded in place: it is shown exactly when it
// holds every row of the format, at the format's size.

#include <linux/videodev2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core/mat.hpp>
#include <optional>

#include "camera/frame_decoder.h"
#include "camera/pixel_formats.h"
#include "camera/v4l2_checks.h"

namespace {

// Frames decoded in place stay small enough to keep the run fast.
constexpr std::uint64_t mostDecodedPixels = 1 << 16;
constexpr std::uint64_t mostDecodedBytes = 1 << 20;

struct DriverAnswers {
  std::uint32_t pixelFormat = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytesPerLine = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t grantedBuffers = 0;
  std::uint32_t bytesUsed = 0;
  std::uint32_t flags = 0;
};

DriverAnswers answersFrom(const std::uint8_t* data, std::size_t size) {
  std::uint32_t words[8] = {};
  for (std::size_t i = 0; i < std::min(size, sizeof words); ++i)
    words[i / 4] |= static_cast<std::uint32_t>(data[i]) << (8 * (i % 4));
  return {words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
}

void require(bool holds) {
  if (!holds) std::abort();
}

// What the format check must answer, reckoned plainly in 64 bits.
bool formatIsUsable(const v4l2_pix_format& format) {
  const auto side = [](std::uint64_t value) { return value >= 1 && value <= maxFormatSide; };
  if (!side(format.width) || !side(format.height)) return false;
  const std::uint64_t row = rowBytes(format.pixelformat, static_cast<int>(format.width));
  if (row == 0) return true;
  const std::uint64_t line = format.bytesperline;
  return line >= row && line <= 4 * row;
}

void checkFormat(const v4l2_pix_format& driver, const std::optional<V4l2Format>& checked) {
  require(checked.has_value() == formatIsUsable(driver));
  if (!checked) return;
  require(checked->fourcc == driver.pixelformat && checked->width == static_cast<int>(driver.width) &&
          checked->height == static_cast<int>(driver.height));
  const std::uint64_t row = rowBytes(checked->fourcc, checked->width);
  require(row == 0 ? checked->bytesPerLine == 0
                   : checked->bytesPerLine == static_cast<int>(driver.bytesperline));
  require(static_cast<std::uint64_t>(checked->bytesPerLine) * static_cast<std::uint64_t>(checked->height) <=
          std::uint64_t{1} << 31);

  v4l2_pix_format echoed{};
  echoed.pixelformat = checked->fourcc;
  echoed.width = static_cast<std::uint32_t>(checked->width);
  echoed.height = static_cast<std::uint32_t>(checked->height);
  echoed.bytesperline = static_cast<std::uint32_t>(checked->bytesPerLine);
  require(checkedFormat(echoed) == checked);
}

void checkBuffers(const DriverAnswers& answers, const std::optional<std::size_t>& used) {
  const std::uint32_t buffers = usableBufferCount(answers.grantedBuffers);
  require(buffers <= maxStreamBuffers && buffers <= answers.grantedBuffers);
  require(answers.grantedBuffers > maxStreamBuffers || buffers == answers.grantedBuffers);

  const bool damaged = (answers.flags & V4L2_BUF_FLAG_ERROR) != 0;
  require(used.has_value() == (!damaged && answers.bytesUsed >= 1 && answers.bytesUsed <= answers.sizeImage));
  require(!used || *used == answers.bytesUsed);
}

void checkDecodedInPlace(const V4l2Format& format, std::size_t used) {
  const auto pixels = static_cast<std::uint64_t>(format.width) * static_cast<std::uint64_t>(format.height);
  if (pixels > mostDecodedPixels || used > mostDecodedBytes) return;
  static FrameDecoder decoder;
  static cv::Mat bgr;
  RawFrame frame;
  frame.bytes.assign(used, 0x80);
  frame.fourcc = format.fourcc;
  frame.width = format.width;
  frame.height = format.height;
  frame.bytesPerLine = format.bytesPerLine;
  const bool holdsEveryRow =
      used >= static_cast<std::uint64_t>(format.bytesPerLine) * static_cast<std::uint64_t>(format.height);
  const bool shown = decoder.decode(frame, bgr);
  require(shown == (holdsEveryRow && FrameDecoder::canDecode(format.fourcc)));
  if (shown) require(bgr.type() == CV_8UC3 && bgr.cols == format.width && bgr.rows == format.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DriverAnswers answers = answersFrom(data, size);
  v4l2_pix_format driver{};
  driver.pixelformat = answers.pixelFormat;
  driver.width = answers.width;
  driver.height = answers.height;
  driver.bytesperline = answers.bytesPerLine;
  driver.sizeimage = answers.sizeImage;
  const std::optional<V4l2Format> format = checkedFormat(driver);
  checkFormat(driver, format);

  v4l2_buffer buffer{};
  buffer.bytesused = answers.bytesUsed;
  buffer.flags = answers.flags;
  buffer.length = answers.sizeImage;
  const std::optional<std::size_t> used = frameBytes(buffer, buffer.length);
  checkBuffers(answers, used);

  if (format && used && rowBytes(format->fourcc, format->width) > 0) checkDecodedInPlace(*format, *used);
  return 0;
}
