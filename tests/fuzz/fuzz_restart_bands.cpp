// Fuzzes the restart-marker parser and the band splitter, alone and through
// the decoder.
//
// An input is [0] the number of bands asked for (1 to 16), [1-2] and [3-4]
// the negotiated width and height (little endian, 0 meaning unknown), then
// a frame's bytes. The same first five bytes, read as a frame header's
// width, height, sampling and restart interval, also go to the splitter on
// their own, whatever the bytes after them are.
//
// Besides crashes, sanitizer reports and allocations over the run's limit it
// checks what must hold for any input: a layout lies within the bytes;
// markers found whole are in order inside the scan, one after each interval
// but the last; bands cover the picture once, top to bottom, each starting
// where an interval does; every band written out is a JPEG whose own
// markers are whole; and a frame decoded both in one piece and in bands
// is the same picture byte for byte.

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "camera/frame_decoder.h"
#include "camera/restart_bands.h"

namespace {

constexpr std::size_t prefixBytes = 5;
// Decoding larger pictures twice per input would slow the fuzzing down
// more than it finds.
constexpr std::int64_t largestDecodedPixels = 1 << 20;

void require(bool holds) {
  if (!holds) std::abort();
}

int littleEndian16(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8;
}

void checkBands(const JpegScanLayout& layout, const std::vector<Band>& bands, int count) {
  require(!bands.empty() && static_cast<int>(bands.size()) <= std::max(count, 1));
  int nextRow = 0;
  std::int64_t lastInterval = 0;
  for (const Band& band : bands) {
    require(band.firstRow == nextRow && band.rows > 0 && band.rowsAbove >= 0);
    require(band.decodedRows >= band.rowsAbove + band.rows);
    require(band.firstRow % layout.mcuHeight == 0 && band.rowsAbove % layout.mcuHeight == 0);
    require(band.firstInterval >= lastInterval && band.intervals >= 0);
    if (layout.restartInterval > 0) {
      // The decoded picture starts where an interval does.
      const std::int64_t firstMcu = (band.firstRow - band.rowsAbove) / layout.mcuHeight * layout.mcusPerRow();
      require(firstMcu % layout.restartInterval == 0);
      require(firstMcu / layout.restartInterval == band.firstInterval);
      require(band.intervals >= 1 && band.firstInterval + band.intervals <= layout.intervals());
    }
    lastInterval = band.firstInterval;
    nextRow = band.firstRow + band.rows;
  }
  require(nextRow == layout.height);
}

// The splitter alone, on sizes a header could announce.
void splitAnnounced(const std::uint8_t* data, int count) {
  JpegScanLayout layout;
  layout.width = 1 + littleEndian16(data + 1) % 8192;
  layout.height = 1 + littleEndian16(data + 3) % 8192;
  layout.mcuWidth = 8 * (1 + data[0] % 4);
  layout.mcuHeight = 8 * (1 + (data[0] >> 2) % 4);
  layout.restartInterval = static_cast<unsigned>(littleEndian16(data + 2));
  checkBands(layout, splitIntoBands(layout, count), count);
}

void checkMarkers(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
                  const RestartMarkers& markers) {
  require(static_cast<std::int64_t>(markers.at.size()) == layout.intervals() - 1);
  std::size_t after = layout.scanData;
  for (const std::size_t at : markers.at) {
    require(at >= after && at + 1 < bytes.size() && bytes[at] == 0xff);
    require(bytes[at + 1] >= 0xd0 && bytes[at + 1] <= 0xd7);
    after = at + 2;
  }
  require(markers.endOfImage >= after && markers.endOfImage + 1 < bytes.size());
  require(bytes[markers.endOfImage] == 0xff && bytes[markers.endOfImage + 1] == 0xd9);
}

// Each band as a JPEG of its own: the frame's layout at the band's height,
// with whole markers of its own.
void checkBandJpegs(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
                    const RestartMarkers& markers, const std::vector<Band>& bands) {
  std::vector<std::uint8_t> jpeg;
  RestartMarkers own;
  for (const Band& band : bands) {
    bandJpeg(bytes, layout, markers, band, jpeg);
    require(jpeg.size() >= 4 && jpeg.size() <= bytes.size() + 2);
    const std::optional<JpegScanLayout> read = readScanLayout(jpeg);
    require(read && read->height == band.decodedRows && read->width == layout.width);
    require(read->intervals() == band.intervals);
    require(findRestartMarkers(jpeg, *read, own) == MarkerCheck::Whole);
  }
}

// In one piece and in bands: when both give a picture, it is the same.
void decodeBothWays(const RawFrame& frame, int count) {
  static FrameDecoder whole;
  static FrameDecoder first;
  static FrameDecoder second;
  static cv::Mat reference;
  static cv::Mat banded;
  static FramePlan plan;
  if (!first.plan(frame, count, plan, banded)) return;
  require(!banded.empty() && banded.type() == CV_8UC3);
  bool decoded = true;
  for (int piece = 0; piece < plan.pieces(); ++piece)
    decoded = (piece % 2 == 0 ? second : first).decodePiece(frame, plan, piece, banded) && decoded;
  if (decoded && whole.decode(frame, reference)) require(cv::norm(reference, banded, cv::NORM_INF) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < prefixBytes) return 0;
  const int count = 1 + data[0] % 16;
  splitAnnounced(data, count);

  const std::span<const std::uint8_t> bytes(data + prefixBytes, size - prefixBytes);
  const std::optional<JpegScanLayout> layout = readScanLayout(bytes);
  if (!layout) return 0;
  require(layout->width > 0 && layout->height > 0 && layout->mcuWidth % 8 == 0 && layout->mcuHeight % 8 == 0);
  require(layout->heightField + 2 <= layout->scanData && layout->scanData <= bytes.size());
  require(((bytes[layout->heightField] << 8) | bytes[layout->heightField + 1]) == layout->height);
  checkBands(*layout, splitIntoBands(*layout, count), count);
  if (layout->restartInterval > 0) {
    RestartMarkers markers;
    if (findRestartMarkers(bytes, *layout, markers) == MarkerCheck::Whole) {
      checkMarkers(bytes, *layout, markers);
      checkBandJpegs(bytes, *layout, markers, splitIntoBands(*layout, count));
    }
  }
  if (static_cast<std::int64_t>(layout->width) * layout->height > largestDecodedPixels) return 0;
  RawFrame frame;
  frame.fourcc = V4L2_PIX_FMT_MJPEG;
  frame.width = littleEndian16(data + 1);
  frame.height = littleEndian16(data + 3);
  frame.bytes.assign(bytes.begin(), bytes.end());
  decodeBothWays(frame, count);
  return 0;
}
