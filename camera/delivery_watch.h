#pragma once

#include <chrono>

// What the user should be told about a running camera's pictures.
enum class CameraCondition {
  Delivering,
  Silent,        // open, but no picture for a while
  Disconnected,  // gone (unplugged), waited for
};

// Tells a camera that has gone quiet from one that delivers: silent once no
// frame has come for `silenceLimit` since it was opened, since its last frame
// or since it came back after an unplug. A slow camera (two frames a second)
// never counts as silent; one that has stopped does within a few seconds.
class DeliveryWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds silenceLimit{3};

  explicit DeliveryWatch(Clock::time_point openedAt) : lastSign_(openedAt) {}

  // After every read: whether it gave a frame and whether the camera is gone.
  void observe(bool gotFrame, bool disconnected, Clock::time_point at);
  CameraCondition condition(Clock::time_point now) const;

 private:
  Clock::time_point lastSign_;  // the last frame, the opening or the return
  bool disconnected_ = false;
};
