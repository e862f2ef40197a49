// Motion-JPEG frames as real cameras get them wrong: cut off mid-scan,
// padded with zeros, announcing an impossible size. Runs with
// FAKEUVC_FAULT=truncate:3,hugeheader:2,pad and FAKEUVC_LOG set, so one
// stream shows each fault, alone and together.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "fault_setting.h"
#include "log_file.h"
#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

constexpr std::size_t padUnit = 16 * 1024;
constexpr std::size_t padExtra = 4 * 1024;

bool truncatedAt(std::uint32_t sequence) {
  return (sequence + 1) % 3 == 0;
}

bool hugeHeaderAt(std::uint32_t sequence) {
  return (sequence + 1) % 2 == 0;
}

// One past the last byte that is not zero.
std::size_t endBeforeZeros(std::span<const std::uint8_t> bytes) {
  const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t byte) { return byte != 0; });
  return static_cast<std::size_t>(bytes.rend() - last);
}

}  // namespace

TEST(FaultFrames, EachFrameHasTheFaultsItsSequenceCalls) {
  if (!faultIs("truncate:3,hugeheader:2,pad"))
    GTEST_SKIP() << "needs FAKEUVC_FAULT=truncate:3,hugeheader:2,pad";
  const LogTail log;
  ASSERT_TRUE(log.configured()) << "needs FAKEUVC_LOG";
  const Node camera;
  const auto buffers = client::startStream(camera, fourcc("MJPG"), 640, 480, 4);
  ASSERT_TRUE(buffers);

  // Whole and cut frames, with and without the huge header: every pairing
  // shows within a few frames unless the test falls far behind.
  bool seen[2][2] = {};
  std::size_t wholeLength = 0;
  std::vector<std::uint32_t> truncatedLengths;
  std::vector<std::uint32_t> sequences;
  for (int frame = 0; frame < 30 && !(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]); ++frame) {
    const auto buffer = client::nextFrame(camera);
    ASSERT_TRUE(buffer);
    const std::uint32_t sequence = buffer->sequence;
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    sequences.push_back(sequence);
    const bool truncated = truncatedAt(sequence);
    const bool huge = hugeHeaderAt(sequence);
    seen[truncated][huge] = true;
    const auto bytes = buffers->bytes(*buffer);

    // uvcvideo checks the length of uncompressed frames only.
    EXPECT_EQ(buffer->flags & V4L2_BUF_FLAG_ERROR, 0u);
    EXPECT_EQ(client::jpegComment(bytes), "fakeuvc frame " + std::to_string(sequence));
    const auto announced = client::jpegHeaderSize(bytes);
    ASSERT_TRUE(announced);
    EXPECT_EQ(*announced, huge ? std::make_pair(65500, 65500) : std::make_pair(640, 480));
    if (truncated) {
      EXPECT_FALSE(client::hasMarker(bytes, 0xd9)) << "a cut frame has no end-of-image marker";
      truncatedLengths.push_back(buffer->bytesused);
      if (!huge) {
        EXPECT_FALSE(client::decodeJpeg(bytes)) << "a cut frame decodes without a warning";
      }
    } else {
      // The image ends in EOI, then zeros up to a multiple of 16 KiB and
      // 4 KiB more.
      const std::size_t end = endBeforeZeros(bytes);
      ASSERT_GE(end, 2u);
      EXPECT_EQ(bytes[end - 2], 0xff);
      EXPECT_EQ(bytes[end - 1], 0xd9);
      EXPECT_EQ(buffer->bytesused, (end + padUnit - 1) / padUnit * padUnit + padExtra);
      wholeLength = end;
      if (!huge) {
        const auto picture = client::decodeJpeg(bytes.first(end));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 640);
      }
    }
    ASSERT_EQ(camera.queue(buffer->index), 0);
  }
  ASSERT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]) << "the test fell too far behind";
  // Cut about half way through: not padded, shorter than a whole frame and
  // longer than its headers.
  for (const std::uint32_t length : truncatedLengths) {
    EXPECT_LT(length, wholeLength * 3 / 4);
    EXPECT_GT(length, wholeLength / 4);
  }

  // The log names each frame's faults.
  const auto dequeued = log.dequeues();
  ASSERT_EQ(dequeued.size(), sequences.size());
  for (std::size_t i = 0; i < dequeued.size(); ++i) {
    const std::uint32_t sequence = dequeued[i].sequence;
    EXPECT_EQ(sequence, sequences[i]);
    EXPECT_EQ(dequeued[i].faults, std::string(truncatedAt(sequence) ? " truncated" : "") +
                                      (hugeHeaderAt(sequence) ? " hugeheader" : ""))
        << "sequence " << sequence;
  }
}
