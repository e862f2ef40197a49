#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <vector>

#include "camera/restart_bands.h"
#include "camera/v4l2_stream.h"

class JpegReader;

// How one frame is decoded: in one piece, or in bands of rows between its
// restart markers that several decoders write into the same picture at once.
struct FramePlan {
  std::vector<Band> bands;  // two or more, or none for one piece
  JpegScanLayout layout;
  RestartMarkers markers;

  int pieces() const { return bands.empty() ? 1 : static_cast<int>(bands.size()); }
};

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

  // decode() in steps that several threads can share. plan() reads what the
  // frame is, refuses it as decode() would before decoding anything, and
  // sizes `bgr` for its picture; a motion-JPEG frame whose restart markers
  // allow it is planned in up to `bands` bands. Then each piece is decoded
  // once, into the `bgr` that plan() sized: pieces of one plan may be
  // decoded at the same time by different decoders. The frame is whole only
  // when every piece is; a damaged piece leaves the rest undefined. Neither
  // throws.
  bool plan(const RawFrame& frame, int bands, FramePlan& planned, cv::Mat& bgr);
  bool decodePiece(const RawFrame& frame, const FramePlan& planned, int piece, cv::Mat& bgr);

  // Motion JPEG, JPEG, YUYV, UYVY, GREY and Y16.
  static bool canDecode(std::uint32_t fourcc);

 private:
  bool planJpeg(const RawFrame& frame, int bands, FramePlan& planned, cv::Mat& bgr);
  bool decodeBand(const RawFrame& frame, const FramePlan& planned, const Band& band, cv::Mat& bgr);
  JpegReader& jpeg();

  std::unique_ptr<JpegReader> jpeg_;     // made on the first JPEG frame
  std::vector<std::uint8_t> bandBytes_;  // the band being decoded, as a JPEG of its own
};
