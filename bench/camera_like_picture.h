#pragma once

// The benchmarks' camera frames: a picture like a camera sensor's, and its
// motion JPEG as a camera's encoder writes it.

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "tests/unit/jpeg_bytes.h"

// What a camera sensor sends: a dim, uneven field full of fine structure
// (small patches of line gratings at a few pixels' pitch, in all directions),
// a few bright spots and sensor noise. Noise and detail are what make motion
// JPEG large and slow to decode; a clean synthetic picture decodes several
// times faster than a camera's.
inline cv::Mat cameraLikePicture(int width, int height) {
  constexpr int patch = 24;
  constexpr double gratingAmplitude = 40.0;
  constexpr double noiseSigma = 9.0;
  const double pitches[] = {2.5, 3, 4, 5, 7, 10};
  cv::RNG random(20240601);
  const int columns = (width + patch - 1) / patch;
  const int rows = (height + patch - 1) / patch;
  std::vector<double> pitch(static_cast<std::size_t>(columns) * rows);
  std::vector<cv::Vec2d> direction(pitch.size());
  for (std::size_t i = 0; i < pitch.size(); ++i) {
    pitch[i] = pitches[random.uniform(0, 6)];
    const double angle = random.uniform(0, 8) * CV_PI / 8;
    direction[i] = {std::cos(angle), std::sin(angle)};
  }
  cv::Mat picture(height, width, CV_16SC3);
  for (int y = 0; y < height; ++y) {
    auto* row = picture.ptr<cv::Vec3s>(y);
    for (int x = 0; x < width; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y / patch) * columns + x / patch;
      const double along = x * direction[cell][0] + y * direction[cell][1];
      const double level = 30.0 + 40.0 * x / width + 20.0 * y / height +
                           gratingAmplitude * std::sin(2 * CV_PI * along / pitch[cell]);
      row[x] = cv::Vec3s(static_cast<short>(level * 0.95), static_cast<short>(level * 1.05),
                         static_cast<short>(level));
    }
  }
  cv::Mat noise(height, width, CV_16SC3);
  random.fill(noise, cv::RNG::NORMAL, 0, noiseSigma);
  picture += noise;
  picture.convertTo(picture, CV_8UC3);
  for (int i = 1; i <= 5; ++i)
    cv::circle(picture, {width * i / 6, height * (i % 3 + 1) / 4}, height / 40, cv::Scalar::all(230),
               cv::FILLED, cv::LINE_AA);
  return picture;
}

// libjpeg-turbo at quality 90 in 4:2:0 with the standard Huffman tables, as
// a camera's encoder, with a restart marker after every `restartRows` rows
// of MCUs (none for 0). Empty when the encoder fails.
inline std::vector<std::uint8_t> encodeLikeACamera(const cv::Mat& bgr, int restartRows) {
  return encodeJpegWithRestarts(bgr, TJSAMP_420, {restartRows, 0});
}
