// How long a click on the close-camera button waits before it is handled
// while the frame loop runs on the user-space camera, for a slow or a silent
// camera. Each run opens the camera as the user would and, at a random moment
// after a second, posts the click from another thread, as a user's click
// comes whenever it likes.
//
//   close_latency [runs] [fps] [WIDTHxHEIGHT]   (default 20 runs, 2 fps, 4000x3000)
//
// FAKEUVC_FAULT from the environment reaches the camera: FAKEUVC_FAULT=silent
// gives a camera that streams but never sends a frame.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/varnix_dlg.h"
#include "bench/on_user_space_camera.h"
#include "bench/percentile.h"
#include "camera/v4l2_capture.h"
#include "res/control_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int fps = argc > 2 ? std::atoi(argv[2]) : 2;
  const std::string size = argc > 3 ? argv[3] : "4000x3000";
  if (!onUserSpaceCamera())
    rerunOnUserSpaceCamera(argv, {{"FAKEUVC_CARD", "vexa4.0"},
                                  {"FAKEUVC_FORMAT", "MJPG " + size},
                                  {"FAKEUVC_FPS", std::to_string(fps)}});

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;
  std::ofstream("focus.txt") << "2000 1500";

  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  std::mt19937 random(12345);
  std::vector<double> latenciesMs;
  std::thread clicker;

  std::function<void()> nextRun = [&] {
    if (static_cast<int>(latenciesMs.size()) >= runs) {
      dialog.SendCommand(ctl::CloseProgram);
      return;
    }
    const auto delay = std::chrono::milliseconds(1000 + std::uniform_int_distribution<int>(0, 999)(random));
    if (clicker.joinable()) clicker.join();
    clicker = std::thread([&dialog, &latenciesMs, delay] {
      std::this_thread::sleep_for(delay);
      const Clock::time_point posted = Clock::now();
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [&dialog, &latenciesMs, posted] {
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            dialog.SendCommand(ctl::CloseCamera);
          },
          Qt::QueuedConnection);
    });
    // The run lives inside the open command until the close ends it.
    dialog.SendCommand(ctl::OpenCamera);
    QTimer::singleShot(0, nextRun);
  };
  QTimer::singleShot(0, nextRun);
  dialog.DoModal();
  if (clicker.joinable()) clicker.join();

  std::printf(
      "camera MJPG %s at %d fps%s, %zu closes\n", size.c_str(), fps,
      std::getenv("FAKEUVC_FAULT") ? (std::string(", fault ") + std::getenv("FAKEUVC_FAULT")).c_str() : "",
      latenciesMs.size());
  std::printf("close latency ms: median %.1f, p95 %.1f, max %.1f\n", percentile(latenciesMs, 0.5),
              percentile(latenciesMs, 0.95), percentile(latenciesMs, 1.0));
  return 0;
}
