/*
 * Copies one prepared frame image into a capture buffer, optionally spoiling Motion-JPEG frames.
 * faultsOf decides from the frame's sequence number and the settings which faults apply, and
 * faultSuffix turns them into text. writeFrame copies raw frames as they are. For JPEG frames it
 * inserts a comment segment after SOI, then may cut the scan data, overwrite the dimensions or pad
 * with zeros, using the offsets in the frame's layout.
 */
#include "frame_writer.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "settings.h"

namespace fakeuvc {

namespace {

// Padding rounds the length up to a multiple of 16 KiB and adds 4 KiB. For example, 40000 bytes
// becomes 49152 + 4096 = 53248.
constexpr std::size_t padUnit = 16 * 1024;
constexpr std::size_t padExtra = 4 * 1024;
constexpr std::uint8_t hugeSide[2] = {65500 >> 8, 65500 & 0xff};

bool hits(const std::optional<std::uint32_t>& every, std::uint32_t sequence) {
  // Counting from 1, every = 3 hits sequences 2, 5 and 8. The widening keeps sequence + 1 from
  // wrapping.
  return every && (std::uint64_t{sequence} + 1) % *every == 0;
}

// SOI and a comment naming the frame; the bytes written.
std::size_t writeHeader(const std::vector<std::uint8_t>& jpeg, std::uint32_t sequence, std::uint8_t* out) {
  const std::string text = "fakeuvc frame " + std::to_string(sequence);
  // The JPEG segment length counts its own two bytes. Sequence 7 gives a 15-character text, so the
  // length is 17 and the function returns 21.
  const std::size_t length = 2 + text.size();
  const std::uint8_t header[] = {jpeg[0],
                                 jpeg[1],
                                 0xff,
                                 0xfe,
                                 static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(length & 0xff)};
  std::copy(std::begin(header), std::end(header), out);
  std::copy(text.begin(), text.end(), out + sizeof header);
  return sizeof header + text.size();
}

}  // namespace

FrameFaults faultsOf(const Mode& mode, std::uint32_t sequence) {
  if (mode.fourcc != V4L2_PIX_FMT_MJPEG) return {};
  const Settings& config = settings();
  return {hits(config.truncateEvery, sequence), hits(config.hugeHeaderEvery, sequence)};
}

std::string faultSuffix(const FrameFaults& faults) {
  std::string suffix;
  if (faults.truncated) suffix += " truncated";
  if (faults.hugeHeader) suffix += " hugeheader";
  return suffix;
}

std::size_t writeFrame(const FrameImage& frame, std::uint32_t sequence, const FrameFaults& faults,
                       std::uint8_t* target, std::size_t room) {
  const std::vector<std::uint8_t>& bytes = frame.bytes;
  // SOI is taken from the first two bytes, so anything shorter is copied raw.
  const bool jpeg = frame.mode.fourcc == V4L2_PIX_FMT_MJPEG && bytes.size() >= 2;
  if (!jpeg) {
    const std::size_t size = std::min(bytes.size(), room);
    std::memcpy(target, bytes.data(), size);
    return size;
  }
  // Returns 0, writing nothing, when the frame and its marker room do not fit.
  if (bytes.size() + frameMarkerRoom > room) return 0;
  const auto& layout = frame.layout;
  // The header stands in for the original two-byte SOI, so source offset n lands at target offset
  // n + header - 2.
  const std::size_t header = writeHeader(bytes, sequence, target);
  // Half of the entropy-coded data, as when the camera's transfer breaks off.
  const std::size_t end = faults.truncated && layout
                              ? layout->scanData + (layout->endOfImage - layout->scanData) / 2
                              : bytes.size();
  // With scanData 600 and endOfImage 10600, truncation keeps bytes up to 5600, which drops the EOI
  // marker.
  std::memcpy(target + header, bytes.data() + 2, end - 2);
  std::size_t used = header + end - 2;
  if (faults.hugeHeader && layout) {
    // Height is written before width, which is their order in the frame header.
    std::uint8_t* size = target + header - 2 + layout->frameSize;
    std::memcpy(size, hugeSide, 2);      // height
    std::memcpy(size + 2, hugeSide, 2);  // width
  }
  // Truncated frames are not padded, so their short length is what the reader sees.
  if (settings().padFrames && !faults.truncated) {
    const std::size_t padded = std::min(room, (used + padUnit - 1) / padUnit * padUnit + padExtra);
    std::memset(target + used, 0, padded - used);
    used = padded;
  }
  return used;
}

}  // namespace fakeuvc
