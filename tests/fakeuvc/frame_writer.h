#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats.h"
#include "frames.h"

namespace fakeuvc {

// What the camera gets wrong in one Motion-JPEG frame (FAKEUVC_FAULT).
struct FrameFaults {
  bool truncated = false;   // cut mid-scan: no end-of-image marker
  bool hugeHeader = false;  // the frame header announces 65500 x 65500
};

// The faults of frame `sequence` in `mode`: truncate:N and hugeheader:N hit
// the frames whose (sequence + 1) % N == 0, Motion-JPEG only.
FrameFaults faultsOf(const Mode& mode, std::uint32_t sequence);

// " truncated", " hugeheader", both or nothing, for the log.
std::string faultSuffix(const FrameFaults& faults);

// Writes `frame` into a buffer of `room` bytes as the camera sends it and
// returns the bytes used (0 when it does not fit). A JPEG gets a comment
// naming `sequence` after its start-of-image marker, so each buffer shows
// which frame it holds, and then `faults`; under FAKEUVC_FAULT=pad a whole
// JPEG is followed by zeros up to the next multiple of 16 KiB and 4 KiB
// more, within `room`. Other formats are copied as they are.
std::size_t writeFrame(const FrameImage& frame, std::uint32_t sequence, const FrameFaults& faults,
                       std::uint8_t* target, std::size_t room);

// Room writeFrame needs beyond the frame's own bytes.
constexpr std::size_t frameMarkerRoom = 64;

}  // namespace fakeuvc
