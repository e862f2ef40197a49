// Fuzzes the frame decoder over a frame's announced format and its bytes.
//
// The first seven bytes of an input are the format: [0] the pixel format
// (MJPG, JPEG, YUYV, UYVY, GREY, Y16, or Y10, one the decoder does not read),
// [1-2] the negotiated width, [3-4] the height and [5-6] the line length,
// each little endian, 0 meaning unknown; the rest is the frame. One decoder
// takes every input into the same picture, as a decoder thread does frame
// after frame.
//
// Besides crashes, sanitizer reports and allocations over the run's limit it
// checks what must hold for any frame: a decoded picture is 8-bit BGR; an
// uncompressed one has exactly the format's size, a format the V4L2 stream
// would also accept; a JPEG one is no larger than a known negotiated size
// and 8192 on a side.

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core/mat.hpp>

#include "camera/frame_decoder.h"
#include "camera/pixel_formats.h"
#include "camera/v4l2_checks.h"

namespace {

constexpr std::size_t formatBytes = 7;
constexpr std::uint32_t formats[] = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG, V4L2_PIX_FMT_YUYV,
                                     V4L2_PIX_FMT_UYVY,  V4L2_PIX_FMT_GREY, V4L2_PIX_FMT_Y16,
                                     V4L2_PIX_FMT_Y10};

int littleEndian16(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8;
}

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FrameDecoder decoder;
  static cv::Mat bgr;
  if (size < formatBytes) return 0;

  RawFrame frame;
  frame.fourcc = formats[data[0] % std::size(formats)];
  frame.width = littleEndian16(data + 1);
  frame.height = littleEndian16(data + 3);
  frame.bytesPerLine = littleEndian16(data + 5);
  frame.bytes.assign(data + formatBytes, data + size);
  if (!decoder.decode(frame, bgr)) return 0;

  require(FrameDecoder::canDecode(frame.fourcc) && bgr.type() == CV_8UC3 && !bgr.empty());
  if (rowBytes(frame.fourcc, frame.width) > 0) {
    require(bgr.cols == frame.width && bgr.rows == frame.height);
    v4l2_pix_format driver{};
    driver.pixelformat = frame.fourcc;
    driver.width = static_cast<std::uint32_t>(frame.width);
    driver.height = static_cast<std::uint32_t>(frame.height);
    driver.bytesperline = static_cast<std::uint32_t>(frame.bytesPerLine);
    require(checkedFormat(driver).has_value());
  } else {
    require(bgr.cols <= 8192 && bgr.rows <= 8192);
    require(frame.width == 0 || bgr.cols <= frame.width);
    require(frame.height == 0 || bgr.rows <= frame.height);
  }
  return 0;
}
