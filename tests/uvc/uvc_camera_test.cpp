// The program's V4L2 path on a camera that answers like the uvcvideo driver:
// the user-space camera (libfakeuvc.so) preloaded into the scenarios of
// uvc_scenarios, one process each, so every case starts with a fresh device.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/uvc/run_scenario.h"

using uvc_test::formatsSet;
using uvc_test::Outcome;
using uvc_test::runScenario;

TEST(UserSpaceCamera, EachModelStreamsTheFormatItsProfileAsksForOrTheCamerasOwn) {
  struct Case {
    const char* card;
    const char* deviceFormat;
    const char* frame;                    // what the loop draws on
    std::vector<std::string> formatsSet;  // what the program sent
  };
  const Case cases[] = {
      // These profiles send nothing: the camera keeps what it has.
      {"vexa4.0", "MJPG 4000x3000", "frame 4000x3000 MJPG", {}},
      {"vexa3", "MJPG 3840x2160", "frame 3840x2160 MJPG", {}},
      {"vexa3", "YUYV 640x480", "frame 640x480 YUYV", {}},
      // These ask for their size in motion JPEG, once.
      {"vexa3.5", "YUYV 640x480", "frame 3840x2160 MJPG", {"MJPG 3840x2160"}},
      {"vexa2", "MJPG 640x480", "frame 3264x2448 MJPG", {"MJPG 3264x2448"}},
  };
  for (const Case& c : cases) {
    const Outcome run =
        runScenario("first-frames", {{"FAKEUVC_CARD", c.card}, {"FAKEUVC_FORMAT", c.deviceFormat}});
    EXPECT_EQ(run.exitCode, 0) << c.card << "\n" << run.output;
    EXPECT_NE(run.output.find(c.frame), std::string::npos) << c.card << " at " << c.deviceFormat << "\n"
                                                           << run.output;
    EXPECT_EQ(formatsSet(run.log), c.formatsSet) << c.card << " at " << c.deviceFormat;
  }
}

TEST(UserSpaceCamera, AReaderSlowerThanTheCameraGetsTheNewestFrameNotTheOldestQueued) {
  // 200 ms between reads is six frames at 30 per second; a first-in,
  // first-out read would give the next one, a gap of 1, each time. On a
  // busy machine the camera may send fewer in one interval and catch up in
  // the next, so single gaps are only held above 1 and their mean at 3 or more.
  const Outcome run =
      runScenario("slow-reader", {{"FAKEUVC_CARD", "vexa4.0"}, {"FAKEUVC_FORMAT", "MJPG 1280x720"}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto at = run.output.find("sequence gaps ");
  ASSERT_NE(at, std::string::npos) << run.output;
  std::istringstream gaps(run.output.substr(at + 14));
  long total = 0;
  for (int i = 0; i < 5; ++i) {
    long gap = 0;
    ASSERT_TRUE(gaps >> gap) << run.output;
    EXPECT_GT(gap, 1) << run.output;
    total += gap;
  }
  EXPECT_GE(total, 15) << run.output;
  EXPECT_NE(run.output.find("frame 1280x720 MJPG"), std::string::npos) << run.output;
  EXPECT_TRUE(formatsSet(run.log).empty()) << run.log;
}

TEST(UserSpaceCamera, UnpluggedDuringARunKeepsThePictureSaysSoAndClosesCleanly) {
  const Outcome run = runScenario(
      "unplug",
      {{"FAKEUVC_CARD", "vexa3"}, {"FAKEUVC_FORMAT", "MJPG 1280x720"}, {"FAKEUVC_FAULT", "unplug:45"}});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("FAIL"), std::string::npos) << run.output;
}

TEST(UserSpaceCamera,
     ACameraTheUserMayNotOpenThatIsInUseOrInAnUnsupportedFormatIsNamedAndTheProgramEndsWithZero) {
  struct Case {
    const char* fault;
    const char* box;
  };
  const Case cases[] = {
      {"eacces", "box: 异常 / 没有权限打开摄像头 /dev/video0，请将当前用户加入 video 组，然后注销并重新登录"},
      {"busy", "box: 异常 / 摄像头正被其他程序使用，请关闭该程序后重新打开应用程序"},
      {"", "box: 异常 / 摄像头格式 Y10 不受支持"},  // a camera that offers only Y10
  };
  for (const Case& c : cases) {
    const bool y10 = *c.fault == '\0';
    const Outcome run = runScenario("start", {{"FAKEUVC_CARD", "vexa4.0"},
                                              {"FAKEUVC_FORMATS", y10 ? "Y10" : "MJPG,YUYV"},
                                              {"FAKEUVC_FORMAT", y10 ? "Y10" : "MJPG 640x480"},
                                              {"FAKEUVC_FAULT", c.fault}});
    EXPECT_EQ(run.exitCode, 0) << c.fault << "\n" << run.output;
    EXPECT_NE(run.output.find(c.box), std::string::npos) << c.fault << "\n" << run.output;
  }
}
