// The whole frame loop of the program with the simulated camera at
// 4000 x 3000 and pacing off: opens the camera as the user would, lets the
// loop run, counts its passes over a measured stretch and closes the
// program. Each pass ends in the 30 ms wait, so at most 1000 / 30 passes a
// second are possible; the last line printed is the passes per second.
// With "measure" the live spot measurement is on (key M in the video
// window); "runout" and "trend" switch on the run-out circle and the trend
// as well (keys R and T), each bringing the live measurement with it.
// "units" gives the instrument a pixel pitch and a focal length, so the
// box, the trend and the run-out carry micrometres and arc seconds too.
// Besides the passes per second it prints the process's processor time per
// pass, which shows a cost the 30 ms wait of each pass hides.
//
//   frame_loop [seconds] [measure] [runout] [trend] [units]   (default 10 seconds, all off)

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/core/utility.hpp>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/frame_memory.h"
#include "app/opencv_threads.h"
#include "app/varnix_dlg.h"
#include "bench/loop_run.h"
#include "camera/camera_system_factory.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "video/movie.h"

namespace {

// Peak resident memory of this process so far, in KiB (0 where unknown).
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  keepFrameMemoryInFewHeaps();
  useOpenCvThreadCountFromEnvironment();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VARNIX_SIM_NO_PACING", "1");
  QApplication application(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  // The keys to press in the video window, in the order asked.
  std::vector<Qt::Key> keys;
  bool units = false;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "units")
      units = true;
    else if (word == "measure")
      keys.push_back(Qt::Key_M);
    else if (word == "runout")
      keys.push_back(Qt::Key_R);
    else if (word == "trend")
      keys.push_back(Qt::Key_T);
    else {
      std::fprintf(stderr, "usage: %s [seconds] [measure] [runout] [trend] [units]\n", argv[0]);
      return 2;
    }
  }
  constexpr int warmUpMs = 1000;

  // Start values and the overlay centred on the frame, all elements on.
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;
  std::ofstream("focus.txt") << "2000 1500";
  std::ofstream("config4k.txt") << "1500 4 1000 4 500 4 1500 4 450 0 0";
  if (units)
    std::ofstream("instrument.txt") << "pixel_pitch_um 1.85\nmagnification 0.5\nfocal_length_mm 500\n";

  CameraSystemOptions options;
  options.simulatedCameraName = "vexa4.0";
  const auto cameras = makeCameraSystem(options);
  CVarnixDlg dialog(*cameras);

  long passesAtStart = 0;
  long passesAtEnd = 0;
  double processorAtStart = 0.0;
  double processorAtEnd = 0.0;
  // The box and the marks prove the measurement and the instrument really
  // run in the measured stretch. A slow build (under a thread checker, say)
  // may show the box only later.
  const auto boxOnScreen = [] {
    return videoWindow != nullptr && videoWindow->pictureCtrl != nullptr &&
           !videoWindow->pictureCtrl->cornerText(PictureCorner::TopLeft).isEmpty();
  };
  bool boxAtStart = false;
  bool boxAtEnd = false;
  std::size_t runoutDots = 0;
  bool trendShown = false;
  const double elapsedSeconds = runMeasuredStretch(
      dialog, warmUpMs, seconds,
      {.afterTicking =
           [&] {
             if (videoWindow == nullptr || videoWindow->window() == nullptr) return;
             for (const Qt::Key key : keys) {
               QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key).toLower()));
               QApplication::sendEvent(videoWindow->window(), &press);
             }
           },
       .atStart =
           [&] {
             boxAtStart = boxOnScreen();
             if (videoWindow != nullptr && videoWindow->pictureCtrl != nullptr) {
               const PictureMarks& marks = videoWindow->pictureCtrl->marks();
               runoutDots = marks.dots.empty() ? 0 : marks.dots.front().centers.size();
               trendShown = !marks.boxes.empty();
             }
             passesAtStart = dialog.passCount;
             processorAtStart = ProcessCost::now().cpuSeconds;
           },
       .atEnd =
           [&] {
             boxAtEnd = boxOnScreen();
             passesAtEnd = dialog.passCount;
             processorAtEnd = ProcessCost::now().cpuSeconds;
           }});

  const double passesPerSecond = static_cast<double>(passesAtEnd - passesAtStart) / elapsedSeconds;
  std::printf("frame size 4000x3000, run-out dots %zu, trend %s, %.1f s measured, %ld passes\n", runoutDots,
              trendShown ? "shown" : "off", elapsedSeconds, passesAtEnd - passesAtStart);
  std::printf("measurement box at the start: %s, at the end: %s\n", boxAtStart ? "shown" : "off",
              boxAtEnd ? "shown" : "off");
  std::printf("peak resident memory %.1f MiB (frame %.1f MiB)\n",
              static_cast<double>(peakResidentKiB()) / 1024.0, 4000.0 * 3000.0 * 3.0 / (1024.0 * 1024.0));
  std::printf("OpenCV threads: %d\n", cv::getNumThreads());
  std::printf(
      "units: %s; processor time per pass: %.2f ms\n", units ? "micrometres and arc seconds" : "pixels",
      1000.0 * (processorAtEnd - processorAtStart) / static_cast<double>(passesAtEnd - passesAtStart));
  std::printf("passes per second (at most %.1f possible): %.2f\n", 1000.0 / 30.0, passesPerSecond);
  return 0;
}
