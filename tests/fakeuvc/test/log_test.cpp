// FAKEUVC_LOG: one line for each settled S_FMT and each dequeued frame.
#include <gtest/gtest.h>

#include <ctime>

#include "log_file.h"
#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

// Monotonic time in whole microseconds: 2 s and 345678901 ns give 2'345'678.
std::int64_t monotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

TEST(Log, RecordsSettledFormatsAndDequeuedFramesWithTheirAge) {
  // Made before any node is opened, so only lines from this test are read.
  const LogTail log;
  ASSERT_TRUE(log.configured()) << "needs FAKEUVC_LOG";
  const Node camera;
  const Node other;

  v4l2_format tried{};
  tried.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  tried.fmt.pix.pixelformat = fourcc("YUYV");
  // Neither TRY_FMT nor the S_FMT refused on `other` adds an s_fmt line, and the 1000x1000 request
  // is expected to settle as MJPG 1280x720.
  ASSERT_EQ(camera.call(VIDIOC_TRY_FMT, &tried), 0);
  ASSERT_EQ(camera.setFormat(fourcc("MJPG"), 1000, 1000), 0);
  ASSERT_EQ(other.setFormat(fourcc("MJPG"), 640, 480), EBUSY);
  // Only the format that was set, as it settled.
  EXPECT_EQ(log.lines("s_fmt"), std::vector<std::string>{"s_fmt MJPG 1280x720"});

  const client::MappedBuffers buffers(camera, 3);
  ASSERT_TRUE(buffers.ok());
  // Taken before streamOn, so the elapsed time bounds every frame's age from above.
  const std::int64_t started = monotonicMicroseconds();
  ASSERT_EQ(camera.streamOn(), 0);
  std::vector<std::uint32_t> sequences;
  for (int frame = 0; frame < 3; ++frame) {
    const auto buffer = client::nextFrame(camera);
    ASSERT_TRUE(buffer);
    sequences.push_back(buffer->sequence);
    // Requeuing each frame keeps all three buffers going round.
    ASSERT_EQ(camera.queue(buffer->index), 0);
  }
  const std::int64_t streamed = monotonicMicroseconds() - started;

  const auto dequeued = log.dequeues();
  // One dqbuf line for each dequeue, in the same order.
  ASSERT_EQ(dequeued.size(), sequences.size());
  for (std::size_t i = 0; i < dequeued.size(); ++i) {
    EXPECT_EQ(dequeued[i].sequence, sequences[i]);
    // A frame is never older than the stream it came from.
    EXPECT_GE(dequeued[i].ageUs, 0);
    EXPECT_LE(dequeued[i].ageUs, streamed);
    // An empty faults string means nothing followed the age on the line.
    EXPECT_EQ(dequeued[i].faults, "");
  }
}
