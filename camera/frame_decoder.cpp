#include "camera/frame_decoder.h"

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <opencv2/imgproc.hpp>

#include "camera/pixel_formats.h"

namespace {

// An uncompressed frame is read in place, so its format must be one a driver
// could give and the buffer must hold every row it describes.
bool holdsRows(const RawFrame& frame) {
  if (frame.width < 1 || frame.width > maxFormatSide || frame.height < 1 || frame.height > maxFormatSide)
    return false;
  if (!lineLengthFits(rowBytes(frame.fourcc, frame.width), frame.bytesPerLine)) return false;
  return frame.bytes.size() >=
         static_cast<std::uint64_t>(frame.bytesPerLine) * static_cast<std::uint64_t>(frame.height);
}

// Rows of an uncompressed frame into BGR; grey stays grey in three channels,
// so the overlay is drawn in colour.
void convertRows(const RawFrame& frame, cv::Mat& bgr) {
  // OpenCV only reads the pixels, so they may stay in the raw frame.
  auto* pixels = const_cast<std::uint8_t*>(frame.bytes.data());
  const auto step = static_cast<std::size_t>(frame.bytesPerLine);
  switch (frame.fourcc) {
    case V4L2_PIX_FMT_GREY:
      cv::cvtColor(cv::Mat(frame.height, frame.width, CV_8UC1, pixels, step), bgr, cv::COLOR_GRAY2BGR);
      break;
    case V4L2_PIX_FMT_Y16: {
      // Little-endian: each pixel's second byte is its value >> 8, so the
      // whole 16-bit range maps onto 0-255 whatever the sensor's depth. Read
      // as byte pairs, the rows need no alignment.
      const cv::Mat pairs(frame.height, frame.width, CV_8UC2, pixels, step);
      bgr.create(frame.height, frame.width, CV_8UC3);
      const int highByteToEachChannel[] = {1, 0, 1, 1, 1, 2};
      cv::mixChannels(&pairs, 1, &bgr, 1, highByteToEachChannel, 3);
      break;
    }
    default: {
      const cv::Mat packed(frame.height, frame.width, CV_8UC2, pixels, step);
      cv::cvtColor(packed, bgr,
                   frame.fourcc == V4L2_PIX_FMT_YUYV ? cv::COLOR_YUV2BGR_YUYV : cv::COLOR_YUV2BGR_UYVY);
    }
  }
}

}  // namespace

FrameDecoder::FrameDecoder() : jpeg_(tjInitDecompress()) {}

FrameDecoder::~FrameDecoder() {
  if (jpeg_ != nullptr) tjDestroy(jpeg_);
}

bool FrameDecoder::canDecode(std::uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_Y16: return true;
    default: return false;
  }
}

bool FrameDecoder::decode(const RawFrame& frame, cv::Mat& bgr) {
  // Whatever goes wrong with one frame (no memory for it, an OpenCV check)
  // costs that frame only: an exception would end a decoder thread, and with
  // it the program.
  try {
    if (frame.fourcc == V4L2_PIX_FMT_MJPEG || frame.fourcc == V4L2_PIX_FMT_JPEG)
      return decodeJpeg(frame, bgr);
    if (!canDecode(frame.fourcc) || !holdsRows(frame)) return false;
    convertRows(frame, bgr);
    return true;
  } catch (...) {
    return false;
  }
}

bool FrameDecoder::decodeJpeg(const RawFrame& frame, cv::Mat& bgr) {
  if (jpeg_ == nullptr || frame.bytes.empty()) return false;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const auto size = static_cast<unsigned long>(frame.bytes.size());
  if (tjDecompressHeader3(jpeg_, frame.bytes.data(), size, &width, &height, &subsampling, &colorspace) != 0)
    return false;
  // The picture's own size wins over the format's: some cameras send other
  // sizes than they announce, and the overlay works on what arrives.
  if (width <= 0 || height <= 0) return false;
  bgr.create(height, width, CV_8UC3);
  // A warning (a few corrupt bytes at the end, common with USB cameras) still
  // leaves a whole picture; only an error means none.
  const int result = tjDecompress2(jpeg_, frame.bytes.data(), size, bgr.data, width,
                                   static_cast<int>(bgr.step[0]), height, TJPF_BGR, 0);
  return result == 0 || tjGetErrorCode(jpeg_) == TJERR_WARNING;
}
