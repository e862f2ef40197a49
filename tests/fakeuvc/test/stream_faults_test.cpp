// Cameras that stream but keep their frames back: a first frame held up
// while the exposure settles (FAKEUVC_FAULT=startdelay:400), and one that
// never sends any (FAKEUVC_FAULT=silent). Each suite runs in a process of
// its own with its fault set, and skips itself otherwise.
#include <gtest/gtest.h>

#include <ctime>

#include "fault_setting.h"
#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

constexpr std::int64_t startDelayUs = 400'000;
constexpr std::int64_t framePeriodUs = 1'000'000 / 30;

std::int64_t monotonicUs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

std::int64_t microseconds(const timeval& time) {
  return std::int64_t{time.tv_sec} * 1'000'000 + time.tv_usec;
}

}  // namespace

TEST(FaultStartDelay, EveryStreamStartsLateThenKeepsTheRate) {
  if (!faultIs("startdelay:400")) GTEST_SKIP() << "needs FAKEUVC_FAULT=startdelay:400";
  const Node camera;
  const auto buffers = client::startStream(camera, fourcc("MJPG"), 640, 480, 3);
  ASSERT_TRUE(buffers);
  ASSERT_EQ(camera.streamOff(), 0);

  for (int stream = 0; stream < 2; ++stream) {
    SCOPED_TRACE("stream " + std::to_string(stream));
    for (std::uint32_t index = 0; index < buffers->count(); ++index) ASSERT_EQ(camera.queue(index), 0);
    const std::int64_t started = monotonicUs();
    ASSERT_EQ(camera.streamOn(), 0);
    const auto first = client::nextFrame(camera);
    ASSERT_TRUE(first);
    EXPECT_GE(microseconds(first->timestamp) - started, startDelayUs);
    ASSERT_EQ(camera.queue(first->index), 0);
    // Each later frame falls due one frame time after the one before and
    // is stamped within a frame time of that.
    const auto second = client::nextFrame(camera);
    ASSERT_TRUE(second);
    EXPECT_LE(microseconds(second->timestamp) - microseconds(first->timestamp),
              (second->sequence - first->sequence + 1) * framePeriodUs + 1);
    ASSERT_EQ(camera.streamOff(), 0);
  }
}

TEST(FaultSilent, StreamsWithoutEverDeliveringAFrame) {
  if (!faultIs("silent")) GTEST_SKIP() << "needs FAKEUVC_FAULT=silent";
  const Node camera;
  const auto buffers = client::startStream(camera, fourcc("MJPG"), 640, 480, 2);
  ASSERT_TRUE(buffers);
  EXPECT_EQ(camera.poll(1000), 0);
  v4l2_buffer buffer{};
  EXPECT_EQ(camera.dequeue(buffer), EAGAIN);
  // The buffers stay with the camera until the stream stops.
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  buffer.index = 0;
  ASSERT_EQ(camera.call(VIDIOC_QUERYBUF, &buffer), 0);
  EXPECT_NE(buffer.flags & V4L2_BUF_FLAG_QUEUED, 0u);
  EXPECT_EQ(camera.streamOff(), 0);
}
