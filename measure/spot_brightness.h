#pragma once

#include <opencv2/core/mat.hpp>

// A pixel's brightness is its brightest channel, so a coloured laser spot
// counts as fully as a white one; a fourth channel is alpha.
bool isMeasurableFrame(const cv::Mat& frame);

// The brightness of every `step`-th pixel of every `step`-th row of
// `image` (8 bits, 1, 3 or 4 channels) into `out` (8 bits, one channel),
// whose buffer is reused when it has the size already.
void sampleBrightness(const cv::Mat& image, int step, cv::Mat& out);
