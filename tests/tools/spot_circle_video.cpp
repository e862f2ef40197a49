// Writes the video of a spot going round a circle, for the end-to-end tests:
//
//   spot_circle_video OUT.avi WIDTH HEIGHT CENTER_X CENTER_Y RADIUS FRAMES_PER_TURN [SPOT_SIGMA]
//
// Sides that are multiples of 16 keep OpenCV's writer from a faulty last
// row of blocks, which decoders report.

#include "tests/spot_circle_video.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr,
                 "usage: %s OUT.avi WIDTH HEIGHT CENTER_X CENTER_Y RADIUS FRAMES_PER_TURN [SPOT_SIGMA]\n",
                 argv[0]);
    return 2;
  }
  SpotCircleVideo video;
  video.frameSize = {std::atoi(argv[2]), std::atoi(argv[3])};
  video.center = {std::atof(argv[4]), std::atof(argv[5])};
  video.radius = std::atof(argv[6]);
  video.framesPerTurn = std::atoi(argv[7]);
  if (argc == 9) video.spotSigma = std::atof(argv[8]);
  if (video.frameSize.width <= 0 || video.frameSize.height <= 0 || video.framesPerTurn <= 0 ||
      !(video.spotSigma > 0.0)) {
    std::fprintf(stderr, "%s: the size, the frames per turn and the spot's sigma must be positive\n",
                 argv[0]);
    return 2;
  }
  if (!video.write(argv[1])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
