// Soak run of the whole program on Qt's offscreen platform: the real main
// dialog, driven for a given time by seeded random input (random_input.h),
// with resident memory sampled every few seconds. Two cameras:
//
//   soak [seconds] [seed]            the simulated camera
//   soak --camera [seconds] [seed]   the user-space camera with faults
//                                    (faulty_camera.h): frames cut short, and
//                                    pulled out every ~40 s, back 2 s later
//
// (600 s and seed 1 by default). Exit code 0 when the run ends normally,
// frames flowed whenever the camera was open and there, and resident memory grew
// by at most 5 % after the first minute (the last minute's median over the
// second minute's, resident_memory.h). Runs shorter than three minutes have
// no last minute apart from the second and are not judged; AddressSanitizer
// builds only report the growth.
// With the camera, also: every unplug was followed by its replug, the
// program saw each and resumed each by itself, a run of a minute or more met
// an unplug, and no thread is left after the final close.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/core/utility.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/frame_memory.h"
#include "app/varnix_dlg.h"
#include "camera/camera_system_factory.h"
#include "camera/v4l2_capture.h"
#include "res/control_ids.h"
#include "tests/camera_doubles.h"
#include "tests/soak/camera_event_log.h"
#include "tests/soak/faulty_camera.h"
#include "tests/soak/random_input.h"
#include "tests/soak/resident_memory.h"
#include "tests/thread_count.h"

namespace {

constexpr int actionIntervalMs = 40;
constexpr int watchIntervalMs = 50;
constexpr int sampleIntervalSeconds = 5;
constexpr double allowedGrowthPercent = 5.0;
// Caches, pools and the first capture runs settle in the first minute.
constexpr int settleSeconds = 60;
// Long enough for the camera to come back and the program to find it.
constexpr int longestEndingMs = 20000;

// AddressSanitizer holds freed memory in its quarantine, so resident memory
// climbs for minutes whatever the program does; such runs look for crashes
// and memory errors, and only report the growth.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsJudged = false;
#else
constexpr bool memoryIsJudged = true;
#endif

bool captureOpen(const CVarnixDlg& dialog) {
  return dialog.capture != nullptr && dialog.capture->isOpened();
}

// Open, and delivering unless the camera is away.
bool captureDelivering(const CVarnixDlg& dialog) {
  return captureOpen(dialog) && !dialog.capture->disconnected();
}

std::unique_ptr<CameraSystem> soakCameras(bool onCamera) {
  if (onCamera) return std::make_unique<V4l2CameraSystem>();
  CameraSystemOptions options;
  options.simulatedCameraName = "vexa3.5";
  // No real devices: the soak must behave the same on every machine.
  return makeCameraSystem(options, std::make_unique<FakeCameraSystem>());
}

// Threads before the first open, with OpenCV's worker pool already up: it
// starts with the first parallel operation and stays for the process's life.
int threadsOfLibrariesOnly() {
  cv::parallel_for_(cv::Range(0, 4 * cv::getNumThreads()),
                    [](const cv::Range&) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
  return threadCount();
}

// Threads after the final close: Qt's shared pool lets its idle threads go
// only after half a minute, so it is told to end them now; threads still
// ending when the dialog returns get a moment to go.
int threadsAfterClose(int expected) {
  QThreadPool::globalInstance()->waitForDone();
  QElapsedTimer waited;
  waited.start();
  while (threadCount() > expected && waited.elapsed() < 2000) QTest::qWait(50);
  return threadCount();
}

long snapshotsWritten() {
  long count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("snapshots", error))
    if (entry.path().extension() == ".png") ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  keepFrameMemoryInFewHeaps();
  const bool onCamera = argc > 1 && std::string(argv[1]) == "--camera";
  if (onCamera && !onUserSpaceCamera()) faulty_camera::rerunOnIt(argv);
  const int firstArgument = onCamera ? 2 : 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int seconds = argc > firstArgument ? std::atoi(argv[firstArgument]) : 600;
  const unsigned seed = argc > firstArgument + 1
                            ? static_cast<unsigned>(std::strtoul(argv[firstArgument + 1], nullptr, 10))
                            : 1u;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: soak [--camera] [seconds] [seed]\n");
    return 2;
  }

  // The program reads and writes its files in the working folder.
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
    std::fprintf(stderr, "soak: no temporary working folder\n");
    return 1;
  }
  std::ofstream("focus.txt") << "1920 1080";
  std::ofstream("config4k.txt") << "300 2 600 2 900 2 1000 1 300 0 0";

  const std::unique_ptr<CameraSystem> cameras = soakCameras(onCamera);
  CVarnixDlg dialog(*cameras);
  RandomInput input(dialog, seed);
  long presented = 0;
  dialog.afterPass = [&] { presented += currentFrame.empty() ? 0 : 1; };

  CameraEventLog cameraLog(faulty_camera::logPath());
  faulty_camera::ReconnectWatch reconnects;
  QTimer watchTimer;
  if (onCamera) {
    input.mayCloseCamera = [&] { return faulty_camera::mayClose(cameraLog, dialog); };
    input.mayOpenCamera = [&] { return faulty_camera::mayOpen(cameraLog); };
    QObject::connect(&watchTimer, &QTimer::timeout, [&] {
      cameraLog.update();
      reconnects.observe(dialog);
    });
    watchTimer.start(watchIntervalMs);
  }

  QTimer actionTimer;
  QObject::connect(&actionTimer, &QTimer::timeout, [&] { input.act(); });
  actionTimer.start(actionIntervalMs);

  // The end waits for a camera that is away to come back and be resumed.
  QElapsedTimer endingClock;
  QTimer endingTimer;
  QObject::connect(&endingTimer, &QTimer::timeout, [&] {
    const bool settled =
        !onCamera || (cameraLog.cameraPresent() && cameraLog.resumedReplugs() == cameraLog.replugs() &&
                      !reconnects.gone());
    if (!settled && endingClock.elapsed() < longestEndingMs) return;
    endingTimer.stop();
    QTest::mouseClick(dialog.pushButton(ctl::CloseProgram), Qt::LeftButton);
  });

  std::vector<MemorySample> samples;
  long lastPasses = 0;
  long lastPresented = 0;
  bool wasDelivering = false;
  bool stalled = false;
  int mostThreads = 0;
  // Wall-clock time: a busy machine delays the timer's ticks, it does not
  // make the run shorter.
  QElapsedTimer clock;
  clock.start();
  int elapsed = 0;
  int lastElapsed = 0;
  QTimer sampleTimer;
  QObject::connect(&sampleTimer, &QTimer::timeout, [&] {
    lastElapsed = elapsed;
    elapsed = static_cast<int>(clock.elapsed() / 1000);
    const long kib = residentKiB().value_or(0);
    samples.push_back({elapsed, kib});
    mostThreads = std::max(mostThreads, threadCount());
    const bool delivering = captureDelivering(dialog);
    // Open at both ends of the interval yet no pass: the loop has stopped;
    // open with the camera there yet no frame: the capture has.
    if (wasDelivering && delivering && (dialog.passCount == lastPasses || presented == lastPresented)) {
      std::fprintf(stderr, "soak: no %s between %d s and %d s with the camera open\n",
                   dialog.passCount == lastPasses ? "frame pass" : "frame presented", lastElapsed, elapsed);
      stalled = true;
    }
    std::printf("t=%4d s  rss=%7ld KiB  passes=%ld  frames=%ld  actions=%ld  opens=%ld", elapsed, kib,
                dialog.passCount, presented, input.actions(), input.opens());
    if (onCamera)
      std::printf("  unplugs=%d  replugs=%d  resumed=%d", cameraLog.unplugs(), cameraLog.replugs(),
                  reconnects.resumptions());
    std::printf("\n");
    std::fflush(stdout);
    lastPasses = dialog.passCount;
    lastPresented = presented;
    wasDelivering = delivering;
    if (elapsed >= seconds) {
      actionTimer.stop();
      sampleTimer.stop();
      input.stop();
      endingClock.start();
      endingTimer.start(100);
    }
  });
  sampleTimer.start(sampleIntervalSeconds * 1000);

  const int threadsBefore = threadsOfLibrariesOnly();
  dialog.DoModal();
  watchTimer.stop();
  const int threadsAfter = threadsAfterClose(threadsBefore);

  const GrowthReport growth = growthOf(samples, settleSeconds);
  bool failed = stalled || dialog.passCount == 0 || presented == 0;
  if (growth.baselineKiB) {
    std::printf(
        "resident memory (median of a minute): %ld KiB from %d s, %ld KiB in the last minute (%+.2f %%); "
        "max after %d s %ld KiB%s\n",
        *growth.baselineKiB, settleSeconds, growth.lastMinuteKiB, growth.growthPercent, settleSeconds,
        growth.maxAfterSettlingKiB, memoryIsJudged ? "" : " (AddressSanitizer build: reported, not judged)");
    if (memoryIsJudged && growth.growthPercent > allowedGrowthPercent) {
      std::fprintf(stderr, "soak: resident memory grew by more than %.0f %%\n", allowedGrowthPercent);
      failed = true;
    }
  } else {
    std::printf("resident memory: run shorter than %d s, growth not judged\n", settleSeconds + 120);
  }
  std::printf("threads: %d before the first open, up to %d while running, %d after the final close\n",
              threadsBefore, mostThreads, threadsAfter);
  // The simulated camera keeps its idle frame maker until the capture
  // object goes, after the dialog; the real capture ends every thread on
  // release.
  if (onCamera && threadsAfter > threadsBefore) {
    std::fprintf(stderr, "soak: %d threads left after the final close\n", threadsAfter - threadsBefore);
    failed = true;
  }
  std::printf("measurement toggled %ld times, %ld snapshots asked, %ld written\n", input.measureToggles(),
              input.snapshotsAsked(), snapshotsWritten());
  if (onCamera) {
    cameraLog.update();
    const int unplugs = cameraLog.unplugs();
    // An interval needs two unplugs; a one-minute run has only one.
    char interval[32] = "";
    if (unplugs >= 2) {
      std::snprintf(interval, sizeof interval, " (every %.1f s)", cameraLog.meanSecondsBetweenUnplugs());
    }
    std::printf(
        "camera: %ld frames taken, %ld cut short; %d unplugs%s, %d replugs, %d streams resumed; "
        "the program saw %d disconnections and resumed %d\n",
        cameraLog.frames(), cameraLog.truncatedFrames(), unplugs, interval, cameraLog.replugs(),
        cameraLog.resumedReplugs(), reconnects.disconnections(), reconnects.resumptions());
    const bool everyOneResumed = cameraLog.replugs() == unplugs && cameraLog.resumedReplugs() == unplugs &&
                                 reconnects.disconnections() == unplugs &&
                                 reconnects.resumptions() == unplugs && reconnects.closedWhileGone() == 0;
    if (!everyOneResumed) {
      std::fprintf(stderr, "soak: not every unplug was seen and resumed\n");
      failed = true;
    }
    if (seconds >= 60 && unplugs == 0) {
      std::fprintf(stderr, "soak: the camera was never unplugged\n");
      failed = true;
    }
    std::remove(faulty_camera::logPath().c_str());
  }
  std::printf("%s: %d s, seed %u, %ld passes, %ld frames, %ld actions, %ld openings\n",
              failed ? "FAIL" : "PASS", seconds, seed, dialog.passCount, presented, input.actions(),
              input.opens());
  return failed ? 1 : 0;
}
