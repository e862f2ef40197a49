#pragma once

#include <cstdint>
#include <string>

// Largest width or height taken from a driver or a frame's format. Far
// beyond any camera this program knows, and small enough that no size
// derived from it overflows.
inline constexpr int maxFormatSide = 16384;

// A pixel format's code as text for a message: "YUYV", "MJPG", "Y10" (the
// trailing blanks of a shorter code dropped); a byte that is no printable
// character shows as '?'.
std::string fourccName(std::uint32_t fourcc);

// Bytes in one row of `width` pixels for the formats this program reads row
// by row (packed YUV and grey); 0 for the rest (compressed, or not read).
std::uint64_t rowBytes(std::uint32_t fourcc, int width);

// Whether a line length holds a row of `rowBytes` and pads it to no more
// than four times that. A longer one is no camera's padding but a driver
// answer that would send every row far past the picture.
bool lineLengthFits(std::uint64_t rowBytes, std::int64_t bytesPerLine);
