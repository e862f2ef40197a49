#include "camera/frame_decoder.h"

#include <linux/videodev2.h>

#include <opencv2/imgproc.hpp>
#include <optional>
#include <span>

#include "camera/jpeg_reader.h"
#include "camera/pixel_formats.h"

namespace {

// The cameras this program knows send up to 4000 x 3000 pixels; a header
// announcing more than this on a side is damaged.
constexpr int maxJpegSide = 8192;

// The size a JPEG header announces, judged before anything is allocated for
// it. One flipped bit in the header announces 65500 x 65500, so a picture
// larger than the format the camera agreed to is refused; a smaller one is
// kept, as some cameras send other sizes than they announce.
bool plausiblePictureSize(int width, int height, const RawFrame& frame) {
  if (width > maxJpegSide || height > maxJpegSide) return false;
  if (frame.width > 0 && width > frame.width) return false;
  return frame.height <= 0 || height <= frame.height;
}

// An uncompressed frame is read in place, so its format must be one a driver
// could give and the buffer must hold every row it describes.
bool holdsRows(const RawFrame& frame) {
  if (frame.width < 1 || frame.width > maxFormatSide || frame.height < 1 || frame.height > maxFormatSide)
    return false;
  if (!lineLengthFits(rowBytes(frame.fourcc, frame.width), frame.bytesPerLine)) return false;
  return frame.bytes.size() >=
         static_cast<std::uint64_t>(frame.bytesPerLine) * static_cast<std::uint64_t>(frame.height);
}

bool isJpeg(std::uint32_t fourcc) {
  return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG;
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

FrameDecoder::FrameDecoder() = default;

FrameDecoder::~FrameDecoder() = default;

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
  FramePlan planned;
  return plan(frame, 1, planned, bgr) && decodePiece(frame, planned, 0, bgr);
}

// Whatever goes wrong with one frame (no memory for it, an OpenCV check)
// costs that frame only: an exception would end a decoder thread, and with
// it the program.
bool FrameDecoder::plan(const RawFrame& frame, int bands, FramePlan& planned, cv::Mat& bgr) {
  planned.bands.clear();
  try {
    if (isJpeg(frame.fourcc)) return planJpeg(frame, bands, planned, bgr);
    if (!canDecode(frame.fourcc) || !holdsRows(frame)) return false;
    bgr.create(frame.height, frame.width, CV_8UC3);
    return true;
  } catch (...) {
    return false;
  }
}

bool FrameDecoder::decodePiece(const RawFrame& frame, const FramePlan& planned, int piece, cv::Mat& bgr) {
  try {
    if (piece < 0 || piece >= planned.pieces()) return false;
    if (!planned.bands.empty())
      return decodeBand(frame, planned, planned.bands[static_cast<std::size_t>(piece)], bgr);
    if (!isJpeg(frame.fourcc)) {
      convertRows(frame, bgr);
      return true;
    }
    // The header again, as the decoder that planned the frame need not be
    // this one.
    JpegReader& reader = jpeg();
    return reader.readHeader(frame.bytes.data(), frame.bytes.size()) && reader.width() == bgr.cols &&
           reader.height() == bgr.rows && reader.readPixels(bgr.data, bgr.step[0]);
  } catch (...) {
    return false;
  }
}

JpegReader& FrameDecoder::jpeg() {
  if (!jpeg_) jpeg_ = std::make_unique<JpegReader>();
  return *jpeg_;
}

bool FrameDecoder::planJpeg(const RawFrame& frame, int bands, FramePlan& planned, cv::Mat& bgr) {
  if (frame.bytes.empty()) return false;
  JpegReader& reader = jpeg();
  if (!reader.readHeader(frame.bytes.data(), frame.bytes.size())) return false;
  if (!plausiblePictureSize(reader.width(), reader.height(), frame)) return false;
  const std::span<const std::uint8_t> bytes(frame.bytes);
  // The markers are checked whenever the frame has them, so that a frame is
  // judged the same in one piece as in bands. Our reading of the headers
  // must be the library's, or the bands would not be its picture.
  const std::optional<JpegScanLayout> layout = readScanLayout(bytes);
  if (layout && layout->restartInterval > 0 && reader.agreesWith(*layout)) {
    switch (findRestartMarkers(bytes, *layout, planned.markers)) {
      case MarkerCheck::Damaged: return false;
      case MarkerCheck::Other: break;
      case MarkerCheck::Whole:
        planned.layout = *layout;
        if (std::vector<Band> split = splitIntoBands(*layout, bands); split.size() > 1)
          planned.bands = std::move(split);
        break;
    }
  }
  bgr.create(reader.height(), reader.width(), CV_8UC3);
  return true;
}

bool FrameDecoder::decodeBand(const RawFrame& frame, const FramePlan& planned, const Band& band,
                              cv::Mat& bgr) {
  bandJpeg(frame.bytes, planned.layout, planned.markers, band, bandBytes_);
  JpegReader& reader = jpeg();
  if (bandBytes_.empty() || !reader.readHeader(bandBytes_.data(), bandBytes_.size())) return false;
  if (reader.width() != bgr.cols || reader.height() != band.decodedRows || band.firstRow < 0 ||
      band.rows > bgr.rows - band.firstRow)
    return false;
  return reader.readRows(band.rowsAbove, band.rows, bgr.ptr(band.firstRow), bgr.step[0]);
}
