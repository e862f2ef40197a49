#pragma once

// The soak's camera in its camera mode: the user-space camera (libfakeuvc.so,
// loaded by running the soak again with LD_PRELOAD) as the model vexa2,
// streaming motion JPEG at 3264 x 2448 and 30 frames a second, cutting every
// 20th frame short and pulled out after every 1200 frames taken from it
// (about 40 s of streaming), to come back 2 s later.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/varnix_dlg.h"
#include "bench/on_user_space_camera.h"
#include "tests/soak/camera_event_log.h"

namespace faulty_camera {

// The camera counts frames taken by DQBUF since it was last plugged in, not
// frames sent: while the program is closed nothing counts.
inline constexpr long framesBetweenUnplugs = 1200;
inline constexpr int replugAfterMs = 2000;

// This program again, on the camera; its log goes to a file named after this
// process, which keeps its id across the exec.
[[noreturn]] inline void rerunOnIt(char** argv) {
  const std::string faults = "truncate:20,unplug:" + std::to_string(framesBetweenUnplugs) +
                             ",replug:" + std::to_string(replugAfterMs);
  rerunOnUserSpaceCamera(argv,
                         {{"FAKEUVC_CARD", "vexa2"},
                          {"FAKEUVC_FORMAT", "MJPG 3264x2448"},
                          {"FAKEUVC_FPS", "30"},
                          {"FAKEUVC_FAULT", faults},
                          {"FAKEUVC_LOG", "/tmp/varnix-soak-camera-" + std::to_string(::getpid()) + ".log"}});
}

inline std::string logPath() {
  const char* path = std::getenv("FAKEUVC_LOG");
  return path != nullptr ? path : "";
}

// Closing the camera while it is away, or just before it goes, would end
// the capture run the reconnection is meant to resume. Two seconds of frames
// before the unplug leave room for a close click under way.
inline bool mayClose(const CameraEventLog& log, const CVarnixDlg& dialog) {
  const bool gone = dialog.capture && dialog.capture->disconnected();
  return log.cameraPresent() && !gone && log.framesSincePlugIn() < framesBetweenUnplugs - 60;
}

// Opening it while it is away ends the program, which finds no camera.
inline bool mayOpen(const CameraEventLog& log) {
  return log.cameraPresent();
}

// The program's side of the reconnections, from how its capture reports the
// camera, sampled more often than the camera can go and come back.
class ReconnectWatch {
 public:
  void observe(const CVarnixDlg& dialog) {
    const bool open = dialog.capture && dialog.capture->isOpened();
    const bool gone = open && dialog.capture->disconnected();
    if (gone && !wasGone_) ++disconnections_;
    if (wasGone_ && !gone) {
      if (open)
        ++resumptions_;
      else
        ++closedWhileGone_;
    }
    wasGone_ = gone;
  }

  bool gone() const { return wasGone_; }
  int disconnections() const { return disconnections_; }
  int resumptions() const { return resumptions_; }
  int closedWhileGone() const { return closedWhileGone_; }

 private:
  bool wasGone_ = false;
  int disconnections_ = 0;
  int resumptions_ = 0;
  int closedWhileGone_ = 0;
};

}  // namespace faulty_camera
