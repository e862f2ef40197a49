/*
 * A negative count asks OpenCV to choose its own thread count.
 */
#include "app/opencv_threads.h"

#include <opencv2/core/utility.hpp>

void useOpenCvThreadCountFromEnvironment() {
  cv::setNumThreads(-1);
}
