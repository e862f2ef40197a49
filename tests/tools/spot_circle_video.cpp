// Writes the video of a spot going round a circle, for the end-to-end tests:
//
//   spot_circle_video OUT.avi WIDTH HEIGHT CENTER_X CENTER_Y RADIUS FRAMES_PER_TURN

#include "tests/spot_circle_video.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s OUT.avi WIDTH HEIGHT CENTER_X CENTER_Y RADIUS FRAMES_PER_TURN\n",
                 argv[0]);
    return 2;
  }
  SpotCircleVideo video;
  video.frameSize = {std::atoi(argv[2]), std::atoi(argv[3])};
  video.center = {std::atof(argv[4]), std::atof(argv[5])};
  video.radius = std::atof(argv[6]);
  video.framesPerTurn = std::atoi(argv[7]);
  if (video.frameSize.width <= 0 || video.frameSize.height <= 0 || video.framesPerTurn <= 0) {
    std::fprintf(stderr, "%s: the size and the frames per turn must be positive\n", argv[0]);
    return 2;
  }
  if (!video.write(argv[1])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
