// Writes the video of a still faint spot in fresh sensor noise on every
// frame, for the end-to-end tests:
//
//   faint_spot_video OUT.avi WIDTH HEIGHT X Y SIGMA PEAK NOISE FRAMES
//
// A Gaussian spot of width SIGMA and peak PEAK (grey levels above a
// background of 40) at (X, Y), pixel centres at whole numbers, in Gaussian
// noise of deviation NOISE, rounded to 8 bits. Grey, in FFV1 through FFmpeg:
// lossless, so the noise reaches the program exactly as drawn, where motion
// JPEG would smooth and round it. Seeded, so every run writes the same file.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include "tests/noisy_spot.h"

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: %s OUT.avi WIDTH HEIGHT X Y SIGMA PEAK NOISE FRAMES\n", argv[0]);
    return 2;
  }
  const cv::Size size(std::atoi(argv[2]), std::atoi(argv[3]));
  const cv::Point2d spot(std::atof(argv[4]), std::atof(argv[5]));
  const double sigma = std::atof(argv[6]);
  const double peak = std::atof(argv[7]);
  const double noise = std::atof(argv[8]);
  const int frames = std::atoi(argv[9]);
  if (size.width <= 0 || size.height <= 0 || !(sigma > 0.0) || !(noise >= 0.0) || frames <= 0) {
    std::fprintf(stderr, "%s: the size, sigma and the number of frames must be positive\n", argv[0]);
    return 2;
  }
  cv::VideoWriter writer(argv[1], cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 30.0, size,
                         false);
  if (!writer.isOpened()) {
    std::fprintf(stderr, "%s: cannot write %s in FFV1\n", argv[0], argv[1]);
    return 1;
  }
  constexpr double background = 40.0;
  cv::RNG rng(20240611);
  cv::Mat field(size, CV_32F);
  cv::Mat frame;
  for (int index = 0; index < frames; ++index) {
    noisySpotFrame(rng, field, frame, background, noise, spot, sigma, peak);
    writer.write(frame);
  }
  writer.release();
  return 0;
}
