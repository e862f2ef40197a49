#include "camera/delivery_watch.h"

void DeliveryWatch::observe(bool gotFrame, bool disconnected, Clock::time_point at) {
  // A camera that has just come back is given the same time as a newly
  // opened one before it counts as silent.
  if (gotFrame || (disconnected_ && !disconnected)) lastSign_ = at;
  disconnected_ = disconnected;
}

CameraCondition DeliveryWatch::condition(Clock::time_point now) const {
  if (disconnected_) return CameraCondition::Disconnected;
  return now - lastSign_ >= silenceLimit ? CameraCondition::Silent : CameraCondition::Delivering;
}
