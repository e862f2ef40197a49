/*
 * Reduces 8-bit grey or colour frames to one brightness byte per sampled pixel: the largest of
 * blue, green and red, with any fourth channel ignored. sampleBrightness spreads the output rows
 * over threads. Full-resolution rows go through brightnessRow, and sampled rows pick every step-th
 * pixel one at a time.
 */
#include "measure/spot_brightness.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

namespace {

inline std::uint8_t brightest(const std::uint8_t* pixel, int channels) {
  if (channels == 1) return pixel[0];
  return std::max({pixel[0], pixel[1], pixel[2]});
}

// One whole row: the loop's search reads bands of full rows, so this part
// runs sixteen pixels at a time.
void brightnessRow(const std::uint8_t* source, std::uint8_t* target, int cols, int channels) {
  if (channels == 1) {
    // A grey row is already its own brightness.
    std::memcpy(target, source, static_cast<std::size_t>(cols));
    return;
  }
  int j = 0;
#if CV_SIMD128
  constexpr int lanes = 16;
  if (channels == 3) {
    for (; j + lanes <= cols; j += lanes) {
      cv::v_uint8x16 b, g, r;
      // Deinterleaving splits 16 pixels into channel vectors, and two max operations then give all
      // 16 brightnesses at once; in the four-channel case the alpha vector is loaded and dropped.
      cv::v_load_deinterleave(source + 3 * j, b, g, r);
      cv::v_store(target + j, cv::v_max(cv::v_max(b, g), r));
    }
  } else {
    for (; j + lanes <= cols; j += lanes) {
      cv::v_uint8x16 b, g, r, a;
      cv::v_load_deinterleave(source + 4 * j, b, g, r, a);
      cv::v_store(target + j, cv::v_max(cv::v_max(b, g), r));
    }
  }
#endif
  // Handles the pixels past the last full group of 16, or the whole row when SIMD is unavailable.
  for (; j < cols; ++j) target[j] = brightest(source + j * channels, channels);
}

}  // namespace

bool isMeasurableFrame(const cv::Mat& frame) {
  return !frame.empty() && frame.dims == 2 && frame.depth() == CV_8U &&
         (frame.channels() == 1 || frame.channels() == 3 || frame.channels() == 4);
}

void sampleBrightness(const cv::Mat& image, int step, cv::Mat& out) {
  // Rounding up keeps the last partial block: 4001 columns at step 4 give 1001 samples, the last
  // taken from column 4000.
  const int rows = (image.rows + step - 1) / step;
  const int cols = (image.cols + step - 1) / step;
  const int channels = image.channels();
  // create reallocates only when the size or type differs.
  out.create(rows, cols, CV_8U);
  // Each output row depends on one source row alone, so rows can be filled in parallel.
  cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& range) {
    for (int i = range.start; i < range.end; ++i) {
      const std::uint8_t* source = image.ptr<std::uint8_t>(i * step);
      std::uint8_t* target = out.ptr<std::uint8_t>(i);
      if (step == 1) {
        brightnessRow(source, target, cols, channels);
        continue;
      }
      const int pixelStride = step * channels;
      for (int j = 0; j < cols; ++j) target[j] = brightest(source + j * pixelStride, channels);
    }
  });
}
