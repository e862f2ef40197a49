#pragma once

// Runs a benchmark again with the user-space camera (libfakeuvc.so) loaded
// under it, so the program's own V4L2 path is measured without a camera.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* userSpaceCameraMark = "VARNIX_ON_USER_SPACE_CAMERA";

inline bool onUserSpaceCamera() {
  return std::getenv(userSpaceCameraMark) != nullptr;
}

// Execs this program again with the camera preloaded and the FAKEUVC_*
// settings given; settings already in the environment (FAKEUVC_FAULT, say)
// stay unless given here.
[[noreturn]] inline void rerunOnUserSpaceCamera(
    char** argv, const std::vector<std::pair<std::string, std::string>>& settings) {
  setenv("LD_PRELOAD", FAKEUVC_LIBRARY, 1);
  for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
  setenv(userSpaceCameraMark, "1", 1);
  execv("/proc/self/exe", argv);
  std::perror("exec");
  std::exit(1);
}
