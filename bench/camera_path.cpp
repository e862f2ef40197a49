// The whole frame loop through the user-space camera (libfakeuvc.so, loaded
// by re-running this program with LD_PRELOAD): a camera streaming motion
// JPEG at 30 frames a second, opened as the user would, with the video
// window shown on the offscreen platform. Measures how many of the camera's
// frames reach the screen, how old they are when they do, and what each
// costs in processor time and page faults.
//
//   camera_path [seconds] [WIDTHxHEIGHT] [RESTART_ROWS]
//
// 10 s and 3264x2448 by default. The camera's frames carry a restart marker
// after every RESTART_ROWS rows of MCUs, 1 by default as camera encoders
// write them; 0 sends them without markers.
//
// FAKEUVC_FAULT from the environment reaches the camera, so
// `FAKEUVC_FAULT=truncate:10 camera_path` runs with every tenth frame cut;
// the efficiency is then reckoned against the whole frames only.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/frame_memory.h"
#include "app/opencv_threads.h"
#include "app/varnix_dlg.h"
#include "bench/camera_like_picture.h"
#include "bench/loop_run.h"
#include "bench/on_user_space_camera.h"
#include "bench/percentile.h"
#include "camera/frame_decoder.h"
#include "camera/v4l2_capture.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"

namespace {

std::int64_t monotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// The picture as the camera's own JPEG at the frame size, so the camera
// sends it as it is; the file's path, empty when it could not be made or
// would not fit the camera's buffer.
std::string writeCameraLikePicture(int width, int height, int restartRows) {
  const std::vector<std::uint8_t> jpeg = encodeLikeACamera(cameraLikePicture(width, height), restartRows);
  const bool encoded = !jpeg.empty();
  const std::size_t size = jpeg.size();
  const std::string path = "/tmp/varnix-camera-path-" + std::to_string(::getpid()) + ".jpg";
  // The buffer holds two bytes a pixel, less the room for the frame's comment.
  const auto room = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 2 - 64;
  bool written = false;
  if (encoded && size <= room) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(size));
    written = file.good();
  } else if (encoded) {
    std::fprintf(stderr, "camera_path: the %zu-byte picture does not fit the camera's buffer\n", size);
  }
  return written ? path : std::string();
}

// Runs this program again on the user-space camera, sending the picture.
[[noreturn]] void runOnTheUserSpaceCamera(char** argv, int width, int height, int restartRows) {
  const std::string picture = writeCameraLikePicture(width, height, restartRows);
  if (picture.empty()) std::exit(1);
  // The model whose profile asks for this very format (or sends nothing).
  const char* card = width == 4000 ? "vexa4.0" : width == 3840 ? "vexa3.5" : "vexa2";
  rerunOnUserSpaceCamera(argv,
                         {{"FAKEUVC_PICTURE", picture},
                          {"FAKEUVC_CARD", card},
                          {"FAKEUVC_FORMAT", "MJPG " + std::to_string(width) + "x" + std::to_string(height)},
                          {"FAKEUVC_FPS", "30"}});
}

// The share of the camera's frames that a fault leaves whole: truncate:N and
// hugeheader:N each spoil every Nth frame.
double wholeShare(const char* faults) {
  if (faults == nullptr) return 1.0;
  std::vector<long> every;
  const std::string text = faults;
  for (const char* name : {"truncate:", "hugeheader:"})
    if (const auto at = text.find(name); at != std::string::npos)
      every.push_back(std::max(1L, std::atol(text.c_str() + at + std::strlen(name))));
  if (every.empty()) return 1.0;
  // Over one full cycle of both, count the frames neither spoils.
  const long cycle = every.size() == 1 ? every[0] : std::lcm(every[0], every[1]);
  long whole = 0;
  for (long s = 0; s < cycle; ++s)
    whole += std::all_of(every.begin(), every.end(), [s](long n) { return (s + 1) % n != 0; }) ? 1 : 0;
  return static_cast<double>(whole) / static_cast<double>(cycle);
}

// Whether a JPEG ends with its end-of-image marker, padding aside: a frame
// the camera cut short does not.
bool wholeJpeg(const std::vector<std::uint8_t>& bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == 0) --end;
  return end >= 2 && bytes[end - 2] == 0xff && bytes[end - 1] == 0xd9;
}

// One whole raw frame straight from the camera, for timing a decode.
RawFrame oneRawFrame(const std::string& devicePath) {
  V4l2Stream stream;
  RawFrame raw;
  if (stream.open(devicePath) != StreamError::None || stream.start() != StreamError::None) return raw;
  for (int tries = 0; tries < 20; ++tries)
    if (stream.waitNewest(raw, 1000) == V4l2Stream::Wait::Frame && wholeJpeg(raw.bytes)) break;
  return raw;
}

double singleThreadDecodeMs(const RawFrame& raw) {
  FrameDecoder decoder;
  cv::Mat bgr;
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    const std::int64_t start = monotonicUs();
    if (!decoder.decode(raw, bgr)) return 0.0;
    times.push_back(static_cast<double>(monotonicUs() - start) / 1000.0);
  }
  return percentile(times, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int width = 3264;
  int height = 2448;
  int restartRows = 1;
  if ((argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) ||
      (argc > 3 && (std::sscanf(argv[3], "%d", &restartRows) != 1 || restartRows < 0))) {
    std::fprintf(stderr, "usage: camera_path [seconds] [WIDTHxHEIGHT] [RESTART_ROWS]\n");
    return 2;
  }
  if (!onUserSpaceCamera()) runOnTheUserSpaceCamera(argv, width, height, restartRows);
  keepFrameMemoryInFewHeaps();
  useOpenCvThreadCountFromEnvironment();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  constexpr int warmUpMs = 2000;

  QTemporaryDir folder;
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;
  std::ofstream("focus.txt") << width / 2 << ' ' << height / 2;
  std::ofstream("config4k.txt") << "1000 4 700 4 400 4 1000 4 450 0 0";

  V4l2CameraSystem cameras;
  const auto devices = cameras.enumerateDevices();
  if (devices.empty()) {
    std::fprintf(stderr, "camera_path: the user-space camera did not show up\n");
    return 1;
  }
  const double decodeMs = singleThreadDecodeMs(oneRawFrame(devices.front().devicePath));
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

  CVarnixDlg dialog(cameras);
  bool measuring = false;
  long presented = 0;
  std::vector<double> agesMs;
  FrameStamp first;
  FrameStamp last;
  cv::Size delivered;
  dialog.afterPass = [&] {
    if (!measuring || currentFrame.empty()) return;
    const auto* capture = dynamic_cast<const V4l2Capture*>(dialog.capture.get());
    if (capture == nullptr) return;
    const FrameStamp stamp = capture->lastFrameStamp();
    if (presented == 0) first = stamp;
    last = stamp;
    delivered = currentFrame.size();
    ++presented;
    agesMs.push_back(static_cast<double>(monotonicUs() - stamp.timestampUs) / 1000.0);
  };

  ProcessCost atStart;
  ProcessCost atEnd;
  const double elapsedSeconds = runMeasuredStretch(dialog, warmUpMs, seconds,
                                                   {.afterTicking = nullptr,
                                                    .atStart =
                                                        [&] {
                                                          measuring = true;
                                                          atStart = ProcessCost::now();
                                                        },
                                                    .atEnd =
                                                        [&] {
                                                          measuring = false;
                                                          atEnd = ProcessCost::now();
                                                        }});
  std::uintmax_t frameBytes = 0;
  if (const char* picture = std::getenv("FAKEUVC_PICTURE")) {
    std::error_code error;
    frameBytes = std::filesystem::file_size(picture, error);
    std::remove(picture);
  }

  const double cameraSpanSeconds = static_cast<double>(last.timestampUs - first.timestampUs) / 1e6;
  const double cameraFps =
      cameraSpanSeconds > 0 ? static_cast<double>(last.sequence - first.sequence) / cameraSpanSeconds : 0.0;
  // Frames the camera spoils are never shown, so they count in no ceiling.
  const double wholeFps = cameraFps * wholeShare(std::getenv("FAKEUVC_FAULT"));
  const double presentedFps = static_cast<double>(presented) / elapsedSeconds;
  const double decodeBoundFps = decodeMs > 0 ? cores * 1000.0 / decodeMs : 0.0;
  const double loopBound = 1000.0 / 30.0;
  const double ceiling = std::min({wholeFps, loopBound, decodeBoundFps});

  std::printf("camera set to MJPG %dx%d, frames drawn on %dx%d, %.1f s measured, %u cores\n", width, height,
              delivered.width, delivered.height, elapsedSeconds, cores);
  if (restartRows > 0)
    std::printf("camera frame bytes: %ju (quality 90, 4:2:0, a restart marker after every %d MCU row%s)\n",
                frameBytes, restartRows, restartRows == 1 ? "" : "s");
  else
    std::printf("camera frame bytes: %ju (quality 90, 4:2:0, no restart markers)\n", frameBytes);
  std::printf("OpenCV threads: %d\n", cv::getNumThreads());
  if (const char* fault = std::getenv("FAKEUVC_FAULT")) std::printf("camera fault: %s\n", fault);
  std::printf("camera frames per second: %.2f (whole: %.2f)\n", cameraFps, wholeFps);
  std::printf("presented frames per second: %.2f\n", presentedFps);
  std::printf("single-thread decode ms: %.1f\n", decodeMs);
  std::printf("decode-bound frames per second: %.2f\n", decodeBoundFps);
  std::printf("median frame age ms: %.1f\n", percentile(agesMs, 0.5));
  std::printf("p95 frame age ms: %.1f\n", percentile(agesMs, 0.95));
  std::printf("efficiency: %.3f\n", ceiling > 0 ? presentedFps / ceiling : 0.0);
  // The whole process: decoding, the loop and the camera's own thread.
  const double perFrame = presented > 0 ? 1.0 / static_cast<double>(presented) : 0.0;
  std::printf("CPU seconds per second: %.2f\n", (atEnd.cpuSeconds - atStart.cpuSeconds) / elapsedSeconds);
  std::printf("CPU ms per presented frame: %.1f\n",
              (atEnd.cpuSeconds - atStart.cpuSeconds) * 1000 * perFrame);
  std::printf("page faults per presented frame: %.0f\n",
              static_cast<double>(atEnd.pageFaults - atStart.pageFaults) * perFrame);
  return 0;
}
