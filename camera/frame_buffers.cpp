/*
 * Tells whether a frame's pixels may be overwritten in place.
 */
#include "camera/frame_buffers.h"

bool isSoleOwner(const cv::Mat& frame) {
  // A region cut from a larger buffer has data past datastart and is refused.
  return frame.u != nullptr && frame.u->refcount == 1 && frame.data == frame.datastart &&
         frame.isContinuous();
}
