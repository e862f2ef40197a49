#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace fakeuvc {

// `picture` as YUYV 4:2:2 (BT.601, limited range); its width must be even.
std::vector<std::uint8_t> toYuyv(const RgbImage& picture);

// `picture` as a monochrome sensor sends it: its full-range luma as GREY
// (one byte a pixel), Y16 (luma << 8 | luma, little-endian, so the top byte
// is the luma) or Y10 (luma << 2 | luma >> 6 in little-endian 16-bit
// words). Empty for any other format.
std::vector<std::uint8_t> toMonochrome(const RgbImage& picture, std::uint32_t fourcc);

}  // namespace fakeuvc
