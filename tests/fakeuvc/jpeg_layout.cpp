#include "jpeg_layout.h"

#include <numeric>

namespace fakeuvc {

namespace {

constexpr std::uint8_t startOfImage = 0xd8;
constexpr std::uint8_t endOfImageMarker = 0xd9;
constexpr std::uint8_t startOfScan = 0xda;
constexpr std::uint8_t huffmanTableMarker = 0xc4;

// SOF0 to SOF15; C4, C8 and CC share the range but are other segments.
bool isFrameHeader(std::uint8_t marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Markers without a length: restart markers and TEM.
bool standsAlone(std::uint8_t marker) {
  return (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01;
}

struct Segment {
  std::uint8_t marker;
  std::size_t start;  // of the marker, with any fill bytes before it
  std::size_t code;   // of the marker's second byte
  std::size_t end;    // one past the segment
};

// The segment whose marker is at `at`, or nullopt when none fits in `jpeg`.
std::optional<Segment> segmentAt(std::span<const std::uint8_t> jpeg, std::size_t at) {
  std::size_t marker = at;
  if (marker >= jpeg.size() || jpeg[marker] != 0xff) return std::nullopt;
  while (marker + 1 < jpeg.size() && jpeg[marker + 1] == 0xff) ++marker;  // fill bytes
  if (marker + 1 >= jpeg.size()) return std::nullopt;
  const std::uint8_t code = jpeg[marker + 1];
  if (standsAlone(code) || code == endOfImageMarker) return Segment{code, at, marker + 1, marker + 2};
  if (marker + 4 > jpeg.size()) return std::nullopt;
  const std::size_t length = (std::size_t{jpeg[marker + 2]} << 8) | jpeg[marker + 3];
  if (length < 2 || marker + 2 + length > jpeg.size()) return std::nullopt;
  return Segment{code, at, marker + 1, marker + 2 + length};
}

// Calls `visit` for each segment from after SOI up to and including the
// first SOS; false when the JPEG ends or breaks before one.
template <typename Visit>
bool forEachHeaderSegment(std::span<const std::uint8_t> jpeg, Visit&& visit) {
  if (jpeg.size() < 2 || jpeg[0] != 0xff || jpeg[1] != startOfImage) return false;
  std::size_t at = 2;
  while (const auto segment = segmentAt(jpeg, at)) {
    visit(*segment);
    if (segment->marker == startOfScan) return true;
    if (segment->marker == endOfImageMarker) return false;
    at = segment->end;
  }
  return false;
}

// The EOI marker after the entropy-coded data starting at `at`, passing
// over stuffed bytes, restart markers and the segments between the scans
// of a progressive JPEG.
std::optional<std::size_t> endOfImageFrom(std::span<const std::uint8_t> jpeg, std::size_t at) {
  while (at + 1 < jpeg.size()) {
    if (jpeg[at] != 0xff) {
      ++at;
      continue;
    }
    const std::uint8_t next = jpeg[at + 1];
    if (next == 0x00 || next == 0xff || standsAlone(next)) {
      at += next == 0xff ? 1 : 2;
      continue;
    }
    if (next == endOfImageMarker) return at;
    const auto segment = segmentAt(jpeg, at);
    if (!segment) return std::nullopt;
    at = segment->end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<JpegLayout> jpegLayout(std::span<const std::uint8_t> jpeg) {
  JpegLayout layout;
  bool framed = false;
  const bool scanned = forEachHeaderSegment(jpeg, [&](const Segment& segment) {
    // Length and sample precision come before the height.
    if (isFrameHeader(segment.marker) && segment.end - segment.code >= 8) {
      layout.frameSize = segment.code + 4;
      framed = true;
    }
    if (segment.marker == startOfScan) layout.scanData = segment.end;
  });
  if (!scanned || !framed) return std::nullopt;
  const auto end = endOfImageFrom(jpeg, layout.scanData);
  if (!end) return std::nullopt;
  layout.endOfImage = *end;
  return layout;
}

std::vector<std::uint8_t> withoutHuffmanTables(std::span<const std::uint8_t> jpeg) {
  std::vector<std::uint8_t> out;
  out.reserve(jpeg.size());
  std::size_t copiedUpTo = 0;
  forEachHeaderSegment(jpeg, [&](const Segment& segment) {
    if (segment.marker != huffmanTableMarker) return;
    out.insert(out.end(), jpeg.begin() + copiedUpTo, jpeg.begin() + segment.start);
    copiedUpTo = segment.end;
  });
  out.insert(out.end(), jpeg.begin() + copiedUpTo, jpeg.end());
  return out;
}

std::map<std::uint8_t, std::vector<std::uint8_t>> huffmanTables(std::span<const std::uint8_t> jpeg) {
  std::map<std::uint8_t, std::vector<std::uint8_t>> tables;
  forEachHeaderSegment(jpeg, [&](const Segment& segment) {
    if (segment.marker != huffmanTableMarker) return;
    // One segment may hold several tables: Tc/Th, 16 counts, the symbols.
    std::size_t at = segment.code + 3;
    while (at + 17 <= segment.end) {
      const std::uint8_t* counts = &jpeg[at + 1];
      const std::size_t symbols = std::accumulate(counts, counts + 16, std::size_t{0});
      if (at + 17 + symbols > segment.end) break;
      tables[jpeg[at]].assign(counts, counts + 16 + symbols);
      at += 17 + symbols;
    }
  });
  return tables;
}

}  // namespace fakeuvc
