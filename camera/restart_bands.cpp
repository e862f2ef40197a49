#include "camera/restart_bands.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr std::uint8_t markerByte = 0xff;
constexpr std::uint8_t startOfImage = 0xd8;
constexpr std::uint8_t endOfImage = 0xd9;
constexpr std::uint8_t startOfScan = 0xda;
constexpr std::uint8_t restartIntervalMarker = 0xdd;
constexpr std::uint8_t baselineFrame = 0xc0;
constexpr std::uint8_t extendedFrame = 0xc1;
constexpr std::uint8_t firstRestart = 0xd0;
constexpr int restartNumbers = 8;  // RST0 to RST7, then RST0 again

// libjpeg-turbo's limit on the blocks of one MCU.
constexpr int maxBlocksInMcu = 10;

int bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] << 8 | bytes[at + 1];
}

// SOF0 to SOF15; C4, C8 and CC share the range but are other segments.
bool isFrameHeader(std::uint8_t code) {
  return code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
}

// Markers that stand alone (SOI, EOI, RSTn, TEM) have no place among the
// header segments, nor has a stuffed zero.
bool standsAlone(std::uint8_t code) {
  return (code >= firstRestart && code <= endOfImage) || code == 0x01 || code == 0x00;
}

// P, Y, X, Nf and three bytes per component: Ci, Hi << 4 | Vi, Tqi.
bool readFrameHeader(std::span<const std::uint8_t> body, JpegScanLayout& layout) {
  if (body.size() < 6 || body[0] != 8) return false;
  const int components = body[5];
  if (components < 1 || components > 4 || body.size() != 6 + 3 * static_cast<std::size_t>(components))
    return false;
  layout.height = bigEndian16(body, 1);
  layout.width = bigEndian16(body, 3);
  layout.components = components;
  if (layout.height == 0 || layout.width == 0) return false;
  int blocks = 0;
  for (int c = 0; c < components; ++c) {
    const int factors = body[6 + 3 * c + 1];
    const int horizontal = factors >> 4;
    const int vertical = factors & 0x0f;
    if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4) return false;
    layout.maxHorizontalSampling = std::max(layout.maxHorizontalSampling, horizontal);
    layout.maxVerticalSampling = std::max(layout.maxVerticalSampling, vertical);
    blocks += horizontal * vertical;
  }
  if (components == 1) {
    // One component's scan is not interleaved: its MCU is one block.
    layout.mcuWidth = 8;
    layout.mcuHeight = 8;
    return true;
  }
  layout.mcuWidth = 8 * layout.maxHorizontalSampling;
  layout.mcuHeight = 8 * layout.maxVerticalSampling;
  return blocks <= maxBlocksInMcu;
}

// Ns, two bytes per component, then Ss, Se and Ah << 4 | Al: a sequential
// scan of all `components`.
bool scanHoldsEveryComponent(std::span<const std::uint8_t> body, int components) {
  if (body.empty() || body[0] != components) return false;
  const std::size_t tail = 1 + 2 * static_cast<std::size_t>(components);
  return body.size() == tail + 3 && body[tail] == 0 && body[tail + 1] == 63 && body[tail + 2] == 0;
}

}  // namespace

std::int64_t JpegScanLayout::intervals() const {
  if (restartInterval == 0 || mcuWidth == 0 || mcuHeight == 0) return 0;
  const std::int64_t mcus = mcusPerRow() * mcuRows();
  return (mcus + restartInterval - 1) / restartInterval;
}

std::optional<JpegScanLayout> readScanLayout(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != markerByte || bytes[1] != startOfImage) return std::nullopt;
  JpegScanLayout layout;
  bool framed = false;
  std::size_t at = 2;
  for (;;) {
    // libjpeg passes over stray bytes between segments with a warning; a
    // frame that has them is left to the whole-frame decode.
    if (at >= bytes.size() || bytes[at] != markerByte) return std::nullopt;
    while (at + 1 < bytes.size() && bytes[at + 1] == markerByte) ++at;  // fill bytes
    if (at + 4 > bytes.size() || standsAlone(bytes[at + 1])) return std::nullopt;
    const std::uint8_t code = bytes[at + 1];
    const std::size_t lengthField = at + 2;
    const auto length = static_cast<std::size_t>(bigEndian16(bytes, lengthField));
    if (length < 2 || lengthField + length > bytes.size()) return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.subspan(lengthField + 2, length - 2);
    if (code == baselineFrame || code == extendedFrame) {
      if (framed || !readFrameHeader(body, layout)) return std::nullopt;
      layout.heightField = lengthField + 3;
      framed = true;
    } else if (isFrameHeader(code)) {
      return std::nullopt;  // progressive, lossless or arithmetic
    } else if (code == restartIntervalMarker) {
      if (body.size() != 2) return std::nullopt;
      layout.restartInterval = static_cast<unsigned>(bigEndian16(body, 0));
    } else if (code == startOfScan) {
      if (!framed || !scanHoldsEveryComponent(body, layout.components)) return std::nullopt;
      layout.scanData = lengthField + length;
      return layout;
    }
    at = lengthField + length;
  }
}

MarkerCheck findRestartMarkers(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
                               RestartMarkers& markers) {
  markers.at.clear();
  markers.endOfImage = 0;
  const std::int64_t intervals = layout.intervals();
  if (intervals < 1 || layout.scanData > bytes.size()) return MarkerCheck::Other;
  const auto expected = static_cast<std::uint64_t>(intervals - 1);
  const std::uint8_t* data = bytes.data();
  std::size_t at = layout.scanData;
  for (;;) {
    const void* found = std::memchr(data + at, markerByte, bytes.size() - at);
    if (found == nullptr) return MarkerCheck::Damaged;  // cut before its end-of-image marker
    std::size_t code = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data) + 1;
    while (code < bytes.size() && data[code] == markerByte) ++code;  // fill bytes
    if (code >= bytes.size()) return MarkerCheck::Damaged;
    at = code + 1;
    const std::uint8_t next = data[code];
    if (next == 0x00) continue;  // a stuffed 0xFF data byte
    if (next >= firstRestart && next < firstRestart + restartNumbers) {
      const std::size_t seen = markers.at.size();
      if (seen == expected || next != firstRestart + seen % restartNumbers) return MarkerCheck::Damaged;
      markers.at.push_back(code - 1);
      continue;
    }
    if (next == endOfImage) {
      if (markers.at.size() != expected) return MarkerCheck::Damaged;
      markers.endOfImage = code - 1;
      return MarkerCheck::Whole;
    }
    return MarkerCheck::Other;
  }
}

std::vector<Band> splitIntoBands(const JpegScanLayout& layout, int count) {
  const Band whole{0, layout.height, 0, layout.height, 0, layout.intervals()};
  const std::int64_t rows = layout.mcuRows();
  const std::int64_t perRow = layout.mcusPerRow();
  const std::int64_t interval = layout.restartInterval;
  if (interval == 0 || count < 2 || rows < 2) return {whole};
  // MCU row r starts an interval when r * perRow is a multiple of the
  // interval, which is every `step`th row.
  const std::int64_t step = interval / std::gcd(interval, perRow);
  const std::int64_t units = (rows + step - 1) / step;
  const std::int64_t bands = std::min<std::int64_t>(count, units);
  if (bands < 2) return {whole};
  const std::int64_t mcuHeight = layout.mcuHeight;
  const auto pixelRow = [&](std::int64_t mcuRow) {
    return static_cast<int>(std::min<std::int64_t>(mcuRow * mcuHeight, layout.height));
  };
  std::vector<Band> split;
  split.reserve(static_cast<std::size_t>(bands));
  for (std::int64_t i = 0; i < bands; ++i) {
    const std::int64_t keptFirst = i * units / bands * step;
    const std::int64_t keptEnd = std::min((i + 1) * units / bands * step, rows);
    // One interval-aligned unit above for the upsampling's context, and one
    // MCU row below, which needs no alignment as decoding just goes on.
    const std::int64_t decodedFirst = i == 0 ? 0 : keptFirst - step;
    const std::int64_t decodedEnd = std::min(keptEnd + 1, rows);
    const std::int64_t firstInterval = decodedFirst * perRow / interval;
    const std::int64_t endInterval = (decodedEnd * perRow + interval - 1) / interval;
    split.push_back(Band{pixelRow(keptFirst), pixelRow(keptEnd) - pixelRow(keptFirst),
                         pixelRow(keptFirst) - pixelRow(decodedFirst),
                         pixelRow(decodedEnd) - pixelRow(decodedFirst), firstInterval,
                         endInterval - firstInterval});
  }
  return split;
}

void bandJpeg(std::span<const std::uint8_t> bytes, const JpegScanLayout& layout,
              const RestartMarkers& markers, const Band& band, std::vector<std::uint8_t>& jpeg) {
  jpeg.clear();
  const std::int64_t last = band.firstInterval + band.intervals - 1;
  if (band.firstInterval < 0 || band.intervals < 1 || last > static_cast<std::int64_t>(markers.at.size()))
    return;
  const auto index = [](std::int64_t interval) { return static_cast<std::size_t>(interval); };
  const std::size_t begin =
      band.firstInterval == 0 ? layout.scanData : markers.at[index(band.firstInterval) - 1] + 2;
  const std::size_t end = index(last) == markers.at.size() ? markers.endOfImage : markers.at[index(last)];
  if (layout.scanData > bytes.size() || layout.heightField + 2 > layout.scanData || begin > end ||
      end > bytes.size())
    return;
  jpeg.reserve(layout.scanData + (end - begin) + 2);
  jpeg.insert(jpeg.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(layout.scanData));
  jpeg[layout.heightField] = static_cast<std::uint8_t>(band.decodedRows >> 8);
  jpeg[layout.heightField + 1] = static_cast<std::uint8_t>(band.decodedRows & 0xff);
  const std::size_t data = jpeg.size();
  jpeg.insert(jpeg.end(), bytes.begin() + static_cast<std::ptrdiff_t>(begin),
              bytes.begin() + static_cast<std::ptrdiff_t>(end));
  // The decoder expects RST0 after its first interval; the band's intervals
  // carry the numbers they had in the frame.
  if (band.firstInterval % restartNumbers != 0)
    for (std::int64_t i = band.firstInterval; i < last; ++i)
      jpeg[data + (markers.at[index(i)] - begin) + 1] =
          static_cast<std::uint8_t>(firstRestart + (i - band.firstInterval) % restartNumbers);
  jpeg.push_back(markerByte);
  jpeg.push_back(endOfImage);
}
