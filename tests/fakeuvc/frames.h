#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats.h"
#include "jpeg_layout.h"
#include "picture.h"

namespace fakeuvc {

// What the camera sends for every frame of one mode: a complete JPEG for
// Motion-JPEG, the packed pixels otherwise. Made once per mode and kept, so
// no frame is encoded while streaming.
struct FrameImage {
  Mode mode;
  std::vector<std::uint8_t> bytes;
  std::optional<JpegLayout> layout;  // of a Motion-JPEG frame that parses
};

// The frame for `mode`: FAKEUVC_PICTURE's own bytes when it is a JPEG of
// exactly the Motion-JPEG mode's size; otherwise that picture stretched to
// the size, or the built-in picture. Without its Huffman tables under
// FAKEUVC_FAULT=nodht. May take a while the first time for a large size.
std::shared_ptr<const FrameImage> frameImage(const Mode& mode);

// The JPEG of `picture` that fits in `maxBytes`, at the best quality that
// does, with the standard Huffman tables; empty when none does.
std::vector<std::uint8_t> encodeJpeg(const RgbImage& picture, std::size_t maxBytes);

// The frame cache is held across fork (fork_guard.cpp), so a child never
// finds it locked by an encode of a thread it does not have.
void lockFramesForFork();
void unlockFramesForFork();

}  // namespace fakeuvc
