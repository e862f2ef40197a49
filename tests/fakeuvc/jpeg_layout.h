#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace fakeuvc {

// Where in a JPEG the camera's faults reach: offsets from its first byte.
struct JpegLayout {
  std::size_t frameSize = 0;   // the frame header's height field (two bytes, then two of width)
  std::size_t scanData = 0;    // the first byte of the entropy-coded data
  std::size_t endOfImage = 0;  // the EOI marker
};

// nullopt when `jpeg` is not a whole JPEG with a frame header, a scan and
// an end-of-image marker.
std::optional<JpegLayout> jpegLayout(std::span<const std::uint8_t> jpeg);

// `jpeg` without the DHT segments before its first scan, as most UVC cameras
// send their frames: the decoder then uses the standard tables.
std::vector<std::uint8_t> withoutHuffmanTables(std::span<const std::uint8_t> jpeg);

// The Huffman tables `jpeg` defines before its first scan, by class and
// destination (the DHT's Tc/Th byte): their 16 code counts and the symbols.
std::map<std::uint8_t, std::vector<std::uint8_t>> huffmanTables(std::span<const std::uint8_t> jpeg);

}  // namespace fakeuvc
