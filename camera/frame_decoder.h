#pragma once

#include <memory>
#include <opencv2/core/mat.hpp>

#include "camera/v4l2_stream.h"

class JpegReader;

// Turns a camera's raw frame into the 8-bit BGR picture the overlay is drawn
// on: motion JPEG through libjpeg-turbo, packed YUV and grey through OpenCV.
// One decoder per thread; it keeps its JPEG state between frames.
class FrameDecoder {
 public:
  FrameDecoder();
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // Decodes into `bgr`, reusing its pixels when the size fits. False for a
  // damaged or incomplete frame (a JPEG cut short or with corrupt data, one
  // whose header announces more than the frame's format or 8192 pixels on a
  // side, rows the buffer does not hold) or a format this program does not
  // read; `bgr` is then undefined. Never throws.
  bool decode(const RawFrame& frame, cv::Mat& bgr);

  // Motion JPEG, JPEG, YUYV, UYVY, GREY and Y16.
  static bool canDecode(std::uint32_t fourcc);

 private:
  bool decodeJpeg(const RawFrame& frame, cv::Mat& bgr);

  std::unique_ptr<JpegReader> jpeg_;  // made on the first JPEG frame
};
