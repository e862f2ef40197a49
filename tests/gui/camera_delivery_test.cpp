// The frame loop with cameras that are late, silent, switch their frame size
// or go away and come back: the view is sized from the frames that do come,
// the user's input is handled while the loop waits for one, and the picture
// says what is wrong for as long as it is.

#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_globals.h"
#include "app/varnix_dlg.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "tests/gui/capture_run_fixture.h"
#include "video/movie.h"

namespace {

// Text shown in the picture's bottom-left corner while the camera sends nothing.
const QString silentNotice = "摄像头没有送来画面";
const QString goneNotice = "摄像头已断开，正在等待重新连接";

// What the camera does on each wait for a frame; the test decides.
enum class Delivery { Frame, Nothing, Gone };

// Shared by the cameras and every capture they make: the test changes next and frameSize during a
// run, and reads waits and releases afterwards.
struct CameraScript {
  std::function<Delivery()> next = [] { return Delivery::Frame; };
  cv::Size frameSize{400, 300};
  // Counts every waitForFrame call, whether or not a frame came.
  int waits = 0;
  int releases = 0;
};

class ScriptedCapture final : public CaptureDevice {
 public:
  explicit ScriptedCapture(CameraScript& script) : script_(script) {}

  bool open() override { return opened_ = true; }
  bool isOpened() const override { return opened_; }
  bool read(cv::Mat& frame) override { return waitForFrame(frame, std::chrono::milliseconds(1000)); }
  bool waitForFrame(cv::Mat& frame, std::chrono::milliseconds timeout) override {
    ++script_.waits;
    const Delivery delivery = script_.next();
    // Set again on each wait, so disconnected() holds only from a Gone until the next wait
    // delivers anything else.
    gone_ = delivery == Delivery::Gone;
    if (delivery == Delivery::Frame) {
      // The frame takes the script's current size, so a change to frameSize reaches the next
      // frame.
      frame.create(script_.frameSize, CV_8UC3);
      frame.setTo(cv::Scalar::all(40));
      return true;
    }
    // As a camera that has nothing yet: the wait takes its time.
    std::this_thread::sleep_for(timeout);
    // On failure the caller's frame is left empty.
    frame.release();
    return false;
  }
  bool disconnected() const override { return opened_ && gone_; }
  bool set(int, double) override { return true; }
  // Counts releases so a test can check that the camera was closed once.
  void release() override {
    opened_ = false;
    ++script_.releases;
  }

 private:
  // A reference: the script belongs to ScriptedCameras and must outlive every capture made from
  // it.
  CameraScript& script_;
  bool opened_ = false;
  bool gone_ = false;
};

class ScriptedCameras final : public CameraSystem {
 public:
  std::vector<CameraEntry> enumerateDevices() override { return {{"vexa4.0", "/dev/video0"}}; }
  std::unique_ptr<CaptureDevice> createCapture(const CameraEntry&) override {
    // Each capture shares the one script, so the test's changes reach the open camera.
    return std::make_unique<ScriptedCapture>(script);
  }

  CameraScript script;
};

using Clock = std::chrono::steady_clock;

// Nothing until `late` has passed since the first wait, frames after.
std::function<Delivery()> firstFrameAfter(std::chrono::milliseconds late) {
  // Shared so that copies of the function share one start; the clock starts at the first wait, not
  // when the function is made. With late = 1500 ms, any wait within 1.5 s of the first gets
  // Nothing.
  auto start = std::make_shared<std::optional<Clock::time_point>>();
  return [start, late] {
    if (!*start) *start = Clock::now();
    return Clock::now() - **start < late ? Delivery::Nothing : Delivery::Frame;
  };
}

QStringList notices() {
  // The notices drawn over the picture, in its bottom-left corner.
  return videoWindow->pictureCtrl->cornerText(PictureCorner::BottomLeft);
}

class CameraDelivery : public CaptureRun {
 protected:
  void SetUp() override {
    CaptureRun::SetUp();
    // A calibration file is written so that opening does not report a missing one.
    writeFile("focus.txt", "200 150");
  }
};

}  // namespace

TEST_F(CameraDelivery, ALateFirstFrameSizesTheViewAndTheDialogGoesOnMeanwhile) {
  ScriptedCameras cameras;
  // The first frame is withheld for 1.5 s after the first wait.
  cameras.script.next = firstFrameAfter(std::chrono::milliseconds(1500));
  CVarnixDlg dialog(cameras);
  long passesBeforeTheFrame = 0;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {0, 700,
                [&] {
                  // Still waiting for the camera: the loop goes on and the
                  // window shows no picture.
                  passesBeforeTheFrame = dialog.passCount;
                  // No frame yet: the view stays unsized and the window holds no picture.
                  EXPECT_EQ(videoWindow->view.viewWidth, 0);
                  EXPECT_TRUE(videoWindow->pictureCtrl->picture().isNull());
                }},
               {0, 1200, [&] {
                  // Once the first frame comes, the view is sized to its 400 x 300 and centred on
                  // it.
                  EXPECT_EQ(videoWindow->view.viewCenterX, 200);
                  EXPECT_EQ(videoWindow->view.viewCenterY, 150);
                  EXPECT_EQ(videoWindow->view.viewWidth, 400);
                  EXPECT_EQ(videoWindow->view.viewHeight, 300);
                  EXPECT_FALSE(videoWindow->pictureCtrl->picture().isNull());
                  click(dialog, ctl::CloseProgram);
                }}});
  EXPECT_GE(passesBeforeTheFrame, 1);
}

TEST_F(CameraDelivery, ACameraThatSwitchesItsFrameSizeIsViewedAnew) {
  ScriptedCameras cameras;
  CVarnixDlg dialog(cameras);
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0,
                [&] {
                  EXPECT_EQ(videoWindow->view.viewCenterX, 200);
                  // The next frame comes at 640 x 480.
                  cameras.script.frameSize = {640, 480};
                }},
               {2, 0, [&] {
                  // The view is sized and centred anew, at 320, 240, half the new frame.
                  EXPECT_EQ(videoWindow->view.viewCenterX, 320);
                  EXPECT_EQ(videoWindow->view.viewCenterY, 240);
                  EXPECT_EQ(videoWindow->view.viewWidth, 640);
                  EXPECT_EQ(videoWindow->view.viewHeight, 480);
                  click(dialog, ctl::CloseProgram);
                }}});
}

TEST_F(CameraDelivery, ASilentCameraIsToldOverThePictureUntilItSendsAgain) {
  ScriptedCameras cameras;
  bool silent = false;
  cameras.script.next = [&] { return silent ? Delivery::Nothing : Delivery::Frame; };
  CVarnixDlg dialog(cameras);
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0, [&] { silent = true; }},
               {0, 2000, [&] { EXPECT_FALSE(notices().contains(silentNotice)) << "too early"; }},
               {0, 1600, [&] { EXPECT_TRUE(notices().contains(silentNotice)); }},
               {0, 0, [&] { silent = false; }},
               {2, 0, [&] {
                  // The notice goes as soon as frames come again.
                  EXPECT_FALSE(notices().contains(silentNotice));
                  click(dialog, ctl::CloseProgram);
                }}});
}

TEST_F(CameraDelivery, ACloseClickedWhileTheLoopWaitsForAFrameEndsTheRunBeforeAnotherPass) {
  ScriptedCameras cameras;
  bool silent = false;
  bool clicked = false;
  long passesAtClick = -1;
  int waitsAtClick = 0;
  CVarnixDlg dialog(cameras);
  cameras.script.next = [&] {
    // Clicked in the middle of a read's wait, not between two passes.
    if (silent && !clicked && cameras.script.waits % 20 == 10) {
      clicked = true;
      passesAtClick = dialog.passCount;
      waitsAtClick = cameras.script.waits;
      // Queued rather than called here, so the click runs from the event loop that runs during the
      // read's wait, not between passes.
      QTimer::singleShot(0, [&] { click(dialog, ctl::CloseCamera); });
    }
    return silent ? Delivery::Nothing : Delivery::Frame;
  };
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0, [&] { silent = true; }},
               {0, 600, [&] {
                  ASSERT_TRUE(clicked);
                  // After the close, neither a pass nor a read may follow, and the camera is
                  // released just once.
                  EXPECT_EQ(dialog.passCount, passesAtClick) << "a pass ran after the close";
                  EXPECT_EQ(cameras.script.waits, waitsAtClick) << "the camera was read after the close";
                  EXPECT_EQ(cameras.script.releases, 1);
                  EXPECT_TRUE(dialog.IsDlgItemEnabled(ctl::OpenCamera));
                  click(dialog, ctl::CloseProgram);
                }}});
}

TEST_F(CameraDelivery, AnUnpluggedCameraIsToldUntilItIsBackAndTheViewStays) {
  ScriptedCameras cameras;
  bool gone = false;
  cameras.script.next = [&] { return gone ? Delivery::Gone : Delivery::Frame; };
  CVarnixDlg dialog(cameras);
  ViewState zoomed;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0,
                [&] {
                  // A zoom and centre set by hand, which must survive the camera going away and
                  // coming back.
                  videoWindow->view.zoomLevel = 3;
                  videoWindow->view.viewCenterX = 120;
                  videoWindow->view.viewCenterY = 90;
                  zoomed = videoWindow->view;
                  gone = true;
                }},
               {2, 0, [&] { EXPECT_TRUE(notices().contains(goneNotice)); }},
               {0, 0, [&] { gone = false; }},
               {2, 0, [&] {
                  EXPECT_FALSE(notices().contains(goneNotice));
                  // When frames come back, the notice goes and the view keeps the zoom and centre
                  // set before.
                  EXPECT_EQ(videoWindow->view.zoomLevel, zoomed.zoomLevel);
                  EXPECT_EQ(videoWindow->view.viewCenterX, zoomed.viewCenterX);
                  EXPECT_EQ(videoWindow->view.viewCenterY, zoomed.viewCenterY);
                  click(dialog, ctl::CloseProgram);
                }}});
}
