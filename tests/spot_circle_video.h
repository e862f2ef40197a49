#pragma once

// A video of a bright spot going round a circle, as a turning part sweeps
// a reflected spot over the sensor: the run-out measurement's known truth.
// Written as motion JPEG in AVI with OpenCV's own writer, which needs no
// codec library.

#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "tests/noisy_spot.h"

struct SpotCircleVideo {
  cv::Size frameSize{400, 300};
  cv::Point2d center{200.0, 150.0};
  double radius = 60.0;
  int framesPerTurn = 48;
  double spotSigma = 2.5;  // the spot's Gaussian width, pixels

  // The spot's centre in frame `index`, pixel centres at whole numbers.
  cv::Point2d spotAt(int index) const {
    const double angle = 2.0 * std::numbers::pi * index / framesPerTurn;
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
  }

  // One turn; false when the file could not be written.
  bool write(const std::string& path) const {
    cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30.0,
                           frameSize, true);
    if (!writer.isOpened()) return false;
    writer.set(cv::VIDEOWRITER_PROP_QUALITY, 95);
    cv::Mat frame(frameSize, CV_8UC3);
    for (int index = 0; index < framesPerTurn; ++index) {
      drawSpot(frame, spotAt(index), spotSigma);
      writer.write(frame);
    }
    writer.release();
    return true;
  }

 private:
  // A Gaussian spot on a dark, even background.
  static void drawSpot(cv::Mat& frame, cv::Point2d spot, double sigma) {
    constexpr double background = 12.0;
    constexpr double peak = 200.0;
    cv::Mat field(frame.size(), CV_32F, cv::Scalar(background));
    addGaussianSpot(field, spot, sigma, peak);
    cv::Mat grey;
    field.convertTo(grey, CV_8U);
    cv::cvtColor(grey, frame, cv::COLOR_GRAY2BGR);
  }
};
