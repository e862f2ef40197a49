#pragma once

#include <memory>
#include <string>

#include "camera/camera_system_factory.h"
#include "tests/camera_doubles.h"

// The program's own camera set-up with a simulated "vexa3" (which keeps the
// frame size of what it shows) showing `source`, an image or a video, and
// no real camera.
inline std::unique_ptr<CameraSystem> simulatedVexa3Showing(const std::string& source) {
  CameraSystemOptions options;
  options.simulatedCameraName = "vexa3";
  options.simulatedSource = source;
  return makeCameraSystem(options, std::make_unique<FakeCameraSystem>());
}
