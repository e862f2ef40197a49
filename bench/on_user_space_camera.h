#pragma once

// Runs a benchmark (or the soak) again with the user-space camera
// (libfakeuvc.so) loaded under it, so the program's own V4L2 path runs
// without a camera.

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
  // The camera library is not built with the sanitizers; AddressSanitizer
  // would refuse to start with it loaded first.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  const std::string options =
      (asanOptions != nullptr ? std::string(asanOptions) + ":" : "") + "verify_asan_link_order=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
  setenv(userSpaceCameraMark, "1", 1);
  execv("/proc/self/exe", argv);
  std::perror("exec");
  std::exit(1);
}
