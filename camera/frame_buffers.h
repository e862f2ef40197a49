#pragma once

#include <opencv2/core/mat.hpp>

// True when `frame` owns its pixels and nothing else refers to them, so they
// may be written again without anyone seeing it: the camera's frame buffers
// are reused from frame to frame only then.
bool isSoleOwner(const cv::Mat& frame);
