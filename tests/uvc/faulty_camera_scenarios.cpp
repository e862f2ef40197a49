/*
 * Scenarios run against a fake camera that misbehaves, each building a CVarnixDlg on a
 * V4l2CameraSystem and judging it through check, which adds to failures. A scenario hooks
 * dialog.afterPass to see each pass's currentFrame. It then hands runScenarioStages a list of
 * conditions, each paired with the action for when it holds, and ends with ctl::CloseProgram.
 * runFaultyCameraScenario maps a name to its scenario and returns 0 if no check failed, 1 if one
 * did, or unknownScenario. Counts are printed so a run's log shows what was seen.
 */
#include "tests/uvc/faulty_camera_scenarios.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <opencv2/core.hpp>
#include <thread>

#include "app/app_globals.h"
#include "app/varnix_dlg.h"
#include "camera/frame_decoder.h"
#include "camera/pixel_formats.h"
#include "camera/v4l2_capture.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "tests/uvc/scenario_support.h"
#include "video/movie.h"

namespace {

using uvc_scenario::check;
using uvc_scenario::failures;
using uvc_scenario::runScenarioStages;

// Compared whole against the lines in the picture's bottom-left corner, so a change to the
// dialog's wording must be made here too.
const QString silentNotice = "摄像头没有送来画面";
const QString goneNotice = "摄像头已断开，正在等待重新连接";

// nullptr when the dialog's capture is not a V4l2Capture; lastSequence then answers 0.
const V4l2Capture* v4l2Capture(const CVarnixDlg& dialog) {
  return dynamic_cast<const V4l2Capture*>(dialog.capture.get());
}

std::uint32_t lastSequence(const CVarnixDlg& dialog) {
  const V4l2Capture* capture = v4l2Capture(dialog);
  return capture != nullptr ? capture->lastFrameStamp().sequence : 0;
}

QStringList notices() {
  return videoWindow->pictureCtrl->cornerText(PictureCorner::BottomLeft);
}

// One turn of the wheel over the middle of the video window, as the user
// zooms in.
void wheelUp() {
  // The event goes to the widget under the window's centre, or to the window if there is none,
  // with the position mapped into that widget. 120 is one notch in Qt's angleDelta units.
  QWidget* top = videoWindow->window();
  const QPoint center(top->width() / 2, top->height() / 2);
  QWidget* target = top->childAt(center) != nullptr ? top->childAt(center) : top;
  QWheelEvent wheel(target->mapFrom(top, QPointF(center)), top->mapToGlobal(QPointF(center)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers at once, so the zoom has taken effect when wheelUp returns.
  QApplication::sendEvent(target, &wheel);
}

// Frames whose sequence the camera spoils every `every` frames (the fake
// camera's truncate:N and hugeheader:N) are never presented, and every
// presented picture is the camera's whole picture: its frames all show the
// same one, so any difference is damage.
int onlyWholeFramesPresented(std::uint32_t every) {
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  cv::Mat whole;
  long presented = 0;
  long spoiledPresented = 0;
  long differing = 0;
  // The first presented frame becomes the reference. NORM_INF makes a single differing pixel
  // count, and so does a change of size.
  dialog.afterPass = [&] {
    if (currentFrame.empty()) return;
    ++presented;
    // With every = 3, sequences 2, 5, 8 … give (s + 1) % 3 == 0 and count as spoiled frames that
    // were presented.
    if ((lastSequence(dialog) + 1) % every == 0) ++spoiledPresented;
    // No overlay element is on, so the frame is the camera's picture.
    if (whole.empty())
      whole = currentFrame.clone();
    else if (currentFrame.size() != whole.size() || cv::norm(currentFrame, whole, cv::NORM_INF) > 0)
      ++differing;
  };
  // One stage: once 40 frames have been presented, close the program.
  runScenarioStages(dialog,
                    {{[&] { return presented >= 40; }, [&] { dialog.SendCommand(ctl::CloseProgram); }}});
  std::printf("presented %ld, spoiled presented %ld, differing from the whole picture %ld\n", presented,
              spoiledPresented, differing);
  check(spoiledPresented == 0, "no spoiled frame is presented");
  check(differing == 0, "every presented picture is whole");
  return failures == 0 ? 0 : 1;
}

// One whole frame from the camera, decoded in one piece on this thread: what
// every presented picture must be, as the camera sends one picture.
cv::Mat cameraPictureInOnePiece() {
  // Opens the first enumerated device on its own V4l2Stream, outside the dialog, and makes up to
  // 20 waits for a frame that decodes. It returns an empty Mat when there is no device, open or
  // start fails, or no frame decodes.
  V4l2CameraSystem cameras;
  const auto devices = cameras.enumerateDevices();
  V4l2Stream stream;
  if (devices.empty() || stream.open(devices.front().devicePath) != StreamError::None ||
      stream.start() != StreamError::None)
    return {};
  RawFrame raw;
  FrameDecoder decoder;
  cv::Mat picture;
  for (int tries = 0; tries < 20; ++tries)
    if (stream.waitNewest(raw, 1000) == V4l2Stream::Wait::Frame && decoder.decode(raw, picture))
      return picture;
  return {};
}

// Frames with restart markers (restart:1), every `every`th cut short
// (truncate): the decoder threads share each frame in bands, and every
// presented picture is the camera's picture decoded in one piece, byte for
// byte, in the order the camera took them.
int bandsShowTheCamerasPicture(std::uint32_t every) {
  // Taken before the dialog is built; the stream used for it goes out of scope when
  // cameraPictureInOnePiece returns.
  const cv::Mat reference = cameraPictureInOnePiece();
  check(!reference.empty(), "the camera's picture decodes in one piece");
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  long presented = 0;
  long spoiledPresented = 0;
  long differing = 0;
  long outOfOrder = 0;
  std::uint32_t previous = 0;
  std::uint64_t inBands = 0;
  dialog.afterPass = [&] {
    if (currentFrame.empty()) return;
    const std::uint32_t sequence = lastSequence(dialog);
    // presented++ > 0 skips the first frame, which has nothing before it. A sequence equal to the
    // previous one counts as out of order too, so a repeated frame is caught.
    if (presented++ > 0 && sequence <= previous) ++outOfOrder;
    previous = sequence;
    if ((sequence + 1) % every == 0) ++spoiledPresented;
    // No overlay element is on, so the frame is the camera's picture.
    if (currentFrame.size() != reference.size() || cv::norm(currentFrame, reference, cv::NORM_INF) > 0)
      ++differing;
  };
  runScenarioStages(dialog, {{[&] { return presented >= 40; },
                              [&] {
                                // Read before CloseProgram is sent, while the dialog still holds
                                // its capture.
                                inBands = v4l2Capture(dialog)->framesDecodedInBands();
                                dialog.SendCommand(ctl::CloseProgram);
                              }}});
  // hardware_concurrency may answer 0 when it cannot tell; cores < 2 then also waives the band
  // check.
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf(
      "presented %ld, %llu decoded in bands on %u cores, spoiled presented %ld, differing %ld, "
      "out of order %ld\n",
      presented, static_cast<unsigned long long>(inBands), cores, spoiledPresented, differing, outOfOrder);
  // One core makes one band: the frame then decodes in one piece.
  check(cores < 2 || inBands > 0, "frames were decoded in bands");
  check(spoiledPresented == 0, "no spoiled frame is presented");
  check(differing == 0, "every presented picture is the camera's, decoded in one piece");
  check(outOfOrder == 0, "frames are presented in the order the camera took them");
  return failures == 0 ? 0 : 1;
}

int lateFirstFrame() {
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  long presented = 0;
  long passesBeforeTheFirst = -1;
  dialog.afterPass = [&] {
    if (currentFrame.empty()) return;
    // passesBeforeTheFirst stays -1 when no frame ever comes, which fails the check below.
    if (presented++ == 0) passesBeforeTheFirst = dialog.passCount - 1;
  };
  cv::Size frame;
  runScenarioStages(dialog, {{[&] { return presented >= 2; },
                              [&] {
                                // Integer halves: a 1280x1024 frame must centre the view on 640,
                                // 512, showing the view was sized by the first frame.
                                frame = currentFrame.size();
                                check(videoWindow->view.viewCenterX == frame.width / 2 &&
                                          videoWindow->view.viewCenterY == frame.height / 2,
                                      "the late first frame sizes the view");
                                wheelUp();
                              }},
                             {[&] { return presented >= 4; },
                              [&] {
                                // One wheel notch is expected to take the zoom to level 2 without
                                // moving the centre.
                                check(videoWindow->view.zoomLevel == 2, "the wheel zooms in");
                                check(videoWindow->view.viewCenterX == frame.width / 2 &&
                                          videoWindow->view.viewCenterY == frame.height / 2,
                                      "zoomed around the frame's centre");
                                dialog.SendCommand(ctl::CloseProgram);
                              }}});
  std::printf("frame %dx%d, passes before the first frame %ld\n", frame.width, frame.height,
              passesBeforeTheFirst);
  check(passesBeforeTheFirst >= 1, "the loop went on while the first frame was late");
  return failures == 0 ? 0 : 1;
}

// The camera sends nothing. Once the notice shows, a thread writes one byte through a pipe, and
// its handler records how long the loop took to react before closing the camera. A non-negative
// wait then lets the last stage close the program.
int silent() {
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  QElapsedTimer sinceOpen;
  std::chrono::steady_clock::time_point postedAt;
  double closeWaitedMs = -1;
  std::thread clicker;
  // The click from outside arrives as the window system's input does: a
  // descriptor turning readable, which the loop's event dispatch watches.
  // The byte also hands postedAt over where a thread checker can see it
  // (a queued call's hand-over happens inside Qt, out of its sight).
  int clickPipe[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe out of any child process; if the pipe cannot be made, the scenario
  // fails before the loop runs.
  if (::pipe2(clickPipe, O_CLOEXEC) != 0) return 1;
  QSocketNotifier clickArrived(clickPipe[0], QSocketNotifier::Read);
  // Reads exactly one byte per activation; a short read leaves closeWaitedMs at -1 and the camera
  // open.
  QObject::connect(&clickArrived, &QSocketNotifier::activated, [&] {
    char byte = 0;
    if (::read(clickPipe[0], &byte, 1) != 1) return;
    closeWaitedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - postedAt).count();
    dialog.SendCommand(ctl::CloseCamera);
  });
  // !sinceOpen.isValid() lets the first stage act only once, starting the timer at the first pass.
  runScenarioStages(
      dialog, {{[&] { return dialog.passCount >= 1 && !sinceOpen.isValid(); }, [&] { sinceOpen.start(); }},
               {[&] { return notices().contains(silentNotice); },
                [&] {
                  std::printf("the notice came %lld ms after the first pass\n",
                              static_cast<long long>(sinceOpen.elapsed()));
                  check(currentFrame.empty(), "no frame came");
                  // A click from outside, at a moment the loop does not choose.
                  clicker = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(137));
                    postedAt = std::chrono::steady_clock::now();
                    const char click = 1;
                    if (::write(clickPipe[1], &click, 1) != 1) std::perror("click");
                  });
                }},
               {[&] { return closeWaitedMs >= 0; }, [&] { dialog.SendCommand(ctl::CloseProgram); }}});
  // The thread is joined before the pipe is closed, so its write never meets a closed descriptor.
  // The notifier is switched off before its descriptor closes.
  if (clicker.joinable()) clicker.join();
  clickArrived.setEnabled(false);
  ::close(clickPipe[0]);
  ::close(clickPipe[1]);
  std::printf("the close click waited %.1f ms\n", closeWaitedMs);
  return failures == 0 ? 0 : 1;
}

int replug() {
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  long presented = 0;
  // Counts passes that presented a frame.
  dialog.afterPass = [&] { presented += currentFrame.empty() ? 0 : 1; };
  ViewState viewBefore;
  long presentedWhenGone = 0;
  runScenarioStages(dialog,
                    {{[&] { return presented >= 2; },
                      [&] {
                        dialog.checkBox(ctl::Circle1Enable)->setChecked(true);
                        wheelUp();
                      }},
                     {[&] { return dialog.capture->disconnected(); },
                      [&] {
                        viewBefore = videoWindow->view;
                        // The count at the disconnect lets the last stage wait for three frames
                        // after the camera returns.
                        presentedWhenGone = presented;
                      }},
                     {[&] { return notices().contains(goneNotice); }, [] {}},
                     {[&] { return !dialog.capture->disconnected() && presented >= presentedWhenGone + 3; },
                      [&] {
                        check(!notices().contains(goneNotice), "the notice goes when the camera is back");
                        check(videoWindow->view.zoomLevel == viewBefore.zoomLevel &&
                                  videoWindow->view.viewCenterX == viewBefore.viewCenterX &&
                                  videoWindow->view.viewCenterY == viewBefore.viewCenterY,
                              "zoom and view stay");
                        // Circle 1, switched on in the first stage, must still be on after the
                        // reconnect.
                        check(dialog.records.circle1.enabled, "the overlay values stay");
                        std::printf("resumed on %s after %ld frames\n",
                                    v4l2Capture(dialog)->devicePath().c_str(), presentedWhenGone);
                        dialog.SendCommand(ctl::CloseProgram);
                      }}});
  return failures == 0 ? 0 : 1;
}

// Green pixels where circle 1 runs through the frame.
bool showsCircle1At(const cv::Mat& frame, int x, int y) {
  // Scans a 7x7 square around (x, y) for one pixel with green above 200 and blue and red below 60,
  // in OpenCV's BGR order. The square must lie inside the frame.
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const cv::Vec3b& pixel = frame.at<cv::Vec3b>(y + dy, x + dx);
      if (pixel[1] > 200 && pixel[0] < 60 && pixel[2] < 60) return true;
    }
  return false;
}

int monochrome() {
  // Written to the working directory before the dialog is built; the final check looks for circle
  // 1 at x 640 + 300, y 512, where these files put it.
  std::ofstream("focus.txt") << "640 512";
  std::ofstream("config4k.txt") << "300 2 100 1 50 1 100 1 0 0 0";
  V4l2CameraSystem cameras;
  CVarnixDlg dialog(cameras);
  long presented = 0;
  dialog.afterPass = [&] { presented += currentFrame.empty() ? 0 : 1; };
  runScenarioStages(
      dialog,
      {{[&] { return presented >= 2; },
        [&] {
          // The camera's own pixels are grey: blue, green and red alike.
          cv::Mat channels[3];
          // Equal blue, green and red in every pixel show a grey picture carried in three
          // channels; a maximum above 100 rules out a black one.
          cv::split(currentFrame, channels);
          check(cv::norm(channels[0], channels[1], cv::NORM_INF) == 0 &&
                    cv::norm(channels[1], channels[2], cv::NORM_INF) == 0,
                "the picture is grey");
          check(cv::norm(channels[1], cv::NORM_INF) > 100, "the picture is not black");
          dialog.checkBox(ctl::Circle1Enable)->setChecked(true);
          videoWindow->onMeasureToggled();
        }},
       {[&] { return presented >= 8; },
        [&] {
          std::printf("frame %dx%d %s, %d channels\n", currentFrame.cols, currentFrame.rows,
                      fourccName(v4l2Capture(dialog)->format().fourcc).c_str(), currentFrame.channels());
          // The overlay is drawn on a three-channel 8-bit frame, so circle 1 can be green on the
          // grey picture.
          check(currentFrame.type() == CV_8UC3, "drawn on a colour frame");
          check(showsCircle1At(currentFrame, 640 + 300, 512), "circle 1 in colour where the files put it");
          const QStringList box = videoWindow->pictureCtrl->cornerText(PictureCorner::TopLeft);
          std::printf("measurement: %s\n", box.join(" | ").toStdString().c_str());
          // The top-left box must hold something, and not the text shown when no spot is found.
          check(!box.isEmpty() && !box.join("").contains("未发现光斑"), "the spot is measured");
          dialog.SendCommand(ctl::CloseProgram);
        }}});
  return failures == 0 ? 0 : 1;
}

}  // namespace

int runFaultyCameraScenario(const std::string& name) {
  // whole-frames and huge-header share one scenario, with 3 and 4 as the spoiling intervals the
  // fake camera is given.
  if (name == "whole-frames") return onlyWholeFramesPresented(3);
  if (name == "huge-header") return onlyWholeFramesPresented(4);
  if (name == "restart-bands") return bandsShowTheCamerasPicture(5);
  if (name == "late-first-frame") return lateFirstFrame();
  if (name == "silent") return silent();
  if (name == "replug") return replug();
  if (name == "monochrome") return monochrome();
  return unknownScenario;
}
