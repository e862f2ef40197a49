#pragma once

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "camera/v4l2_stream.h"

// A driver's answers, checked before any of them sizes an allocation, a copy
// or a loop. A faulty driver or a flipped bit must not become a read past a
// buffer.

// The format as this program works with it; nullopt when the width or height
// is outside 1 to maxFormatSide, or when a format read row by row reports a
// line length that does not fit its rows (lineLengthFits). Such a line length
// is refused rather than derived: rows laid out other than the driver says
// would show as a sheared picture. Formats not read row by row carry a line
// length of 0.
std::optional<V4l2Format> checkedFormat(const v4l2_pix_format& format);

// uvcvideo grants up to 32 buffers; a driver that grants more gets only that
// many mapped and queued.
inline constexpr std::uint32_t maxStreamBuffers = 32;
std::uint32_t usableBufferCount(std::uint32_t granted);

// The bytes of a dequeued buffer that hold its frame; nullopt for a damaged
// frame: flagged by the driver, empty, or claiming more bytes than the
// buffer has.
std::optional<std::size_t> frameBytes(const v4l2_buffer& buffer, std::size_t bufferLength);
