/*
 * Checks what a DeliveryWatch reports as timed reads are fed to it. Each case starts a fresh watch
 * at its own opening instant, passes observe() a frame flag and a gone flag at a millisecond
 * offset, then asks condition() at that same instant. The cases pin the three-second silence
 * limit, that a frame resets it, and that gone outranks silent.
 */
#include "camera/delivery_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = DeliveryWatch::Clock;
using std::chrono::milliseconds;

// One read: when (ms after opening), what it gave, and what the watch says
// right after it.
struct Read {
  int atMs;
  bool frame;
  bool gone;
  CameraCondition expected;
};

}  // namespace

TEST(DeliveryWatch, SaysSilentAfterThreeSecondsWithoutAFrameAndDisconnectedWhileGone) {
  struct Case {
    const char* name;
    std::vector<Read> reads;
  };
  const auto D = CameraCondition::Delivering;
  const auto S = CameraCondition::Silent;
  const auto G = CameraCondition::Disconnected;
  // In the last case the silence clock restarts at the 6000 ms read, when the camera is back, so
  // 8999 ms still reads as delivering and 9000 ms is exactly three seconds later.
  const Case cases[] = {
      {"never a frame", {{2999, false, false, D}, {3000, false, false, S}}},
      {"a slow camera", {{2000, true, false, D}, {4000, true, false, D}, {5999, false, false, D}}},
      {"stops after a while", {{1000, true, false, D}, {3999, false, false, D}, {4000, false, false, S}}},
      {"a frame ends the silence", {{5000, false, false, S}, {5001, true, false, D}}},
      {"gone wins over silent", {{1000, true, false, D}, {9000, false, true, G}}},
      {"back: the clock starts again",
       {{1000, false, true, G}, {6000, false, false, D}, {8999, false, false, D}, {9000, false, false, S}}},
  };
  for (const Case& c : cases) {
    const Clock::time_point opened = Clock::now();
    DeliveryWatch watch(opened);
    for (const Read& read : c.reads) {
      const Clock::time_point at = opened + milliseconds(read.atMs);
      watch.observe(read.frame, read.gone, at);
      EXPECT_EQ(watch.condition(at), read.expected) << c.name << " at " << read.atMs << " ms";
    }
  }
}
