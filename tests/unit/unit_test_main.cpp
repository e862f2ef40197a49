// The unit tests run OpenCV on the thread count the program would use.
#include <gtest/gtest.h>

#include "app/opencv_threads.h"

int main(int argc, char** argv) {
  useOpenCvThreadCountFromEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
