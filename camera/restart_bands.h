#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where a motion-JPEG frame may be cut into bands of rows that decode on
// their own. Huffman data is one serial chain, but a camera encoder cuts it
// into restart intervals (DRI, then an RSTn marker after each interval, and
// the DC predictors start afresh there), so rows that begin an interval can
// be decoded without anything above them. Plain byte arithmetic on the
// frame, without libjpeg: a band is then handed to libjpeg as a JPEG of its
// own (bandJpeg).

// What the headers of a sequential Huffman JPEG with one scan of all its
// components say.
struct JpegScanLayout {
  int width = 0;
  int height = 0;
  int components = 0;
  int maxHorizontalSampling = 0;
  int maxVerticalSampling = 0;
  int mcuWidth = 0;  // pixels one MCU covers
  int mcuHeight = 0;
  unsigned restartInterval = 0;  // MCUs in an interval; 0 without DRI
  std::size_t heightField = 0;   // offset of the frame header's two height bytes
  std::size_t scanData = 0;      // offset of the first entropy-coded byte

  std::int64_t mcusPerRow() const { return (width + mcuWidth - 1) / mcuWidth; }
  std::int64_t mcuRows() const { return (height + mcuHeight - 1) / mcuHeight; }
  // Intervals in the scan; 0 without restart markers.
  std::int64_t intervals() const;
};

// The layout of `bytes` when it is a baseline or extended sequential Huffman
// JPEG of 8-bit samples whose first scan holds every component; nullopt for
// anything else (progressive, arithmetic, lossless, one scan per component,
// a height left to a DNL marker, a header cut short or malformed).
std::optional<JpegScanLayout> readScanLayout(std::span<const std::uint8_t> bytes);

// Where the intervals of the scan end: the 0xFF of each RSTn marker, and of
// the end-of-image marker after the last interval.
struct RestartMarkers {
  std::vector<std::size_t> at;  // one fewer than the intervals
  std::size_t endOfImage = 0;
};

enum class MarkerCheck {
  Whole,    // every interval ends in its marker, in order, then EOI
  Damaged,  // a marker missing, out of order, one too many, or no EOI: the frame is cut or corrupt
  Other,    // another marker inside the scan: left to the whole-frame decode to judge
};

// Walks the scan's entropy-coded data once, from layout.scanData, reading
// nothing outside `bytes`. Needs a layout with restart intervals.
MarkerCheck findRestartMarkers(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
                               RestartMarkers& markers);

// A band: picture rows [firstRow, firstRow + rows), decoded as a picture of
// its own that starts `rowsAbove` rows higher, at an interval's start, and
// may reach one MCU row below. The rows around are decoded only so that
// chroma upsampling sees the same neighbours as in the whole picture, and
// are dropped.
struct Band {
  int firstRow = 0;
  int rows = 0;
  int rowsAbove = 0;
  int decodedRows = 0;  // its own picture's height: rowsAbove + rows + any rows below
  std::int64_t firstInterval = 0;
  std::int64_t intervals = 0;
};

// Up to `count` bands of nearly equal height, in order from the top, each
// starting on an MCU row where an interval starts (every row when an
// interval is a whole fraction of a row, every Nth when it is N rows). One
// band when the layout has no restart intervals or `count` is below 2.
std::vector<Band> splitIntoBands(const JpegScanLayout& layout, int count);

// `band` as a JPEG of its own: the frame's headers with the band's height,
// its intervals with their markers numbered from RST0, and an end-of-image
// marker. `markers` must be what findRestartMarkers found Whole.
void bandJpeg(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
              const RestartMarkers& markers, const Band& band, std::vector<std::uint8_t>& jpeg);
