// The program on the user-space camera when it misbehaves as real cameras
// do; each case runs one scenario of faulty_camera_scenarios in a process of
// its own, with the camera's faults set up by FAKEUVC_* settings.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/uvc/run_scenario.h"

using uvc_test::Outcome;
using uvc_test::runScenario;

namespace {

// Dequeued frames the camera logged with `fault` ("truncated", "hugeheader").
int framesLoggedWith(const std::string& log, const std::string& fault) {
  int count = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("dqbuf ", 0) == 0 && line.find(" " + fault) != std::string::npos) ++count;
  return count;
}

void expectPassed(const Outcome& run) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("FAIL"), std::string::npos) << run.output;
}

}  // namespace

TEST(FaultyCamera, FramesCutShortAreNeverPresentedAndPaddedOnesWithoutHuffmanTablesAre) {
  const Outcome run = runScenario("whole-frames", {{"FAKEUVC_CARD", "vexa4.0"},
                                                   {"FAKEUVC_FORMAT", "MJPG 1920x1080"},
                                                   {"FAKEUVC_FAULT", "truncate:3,pad,nodht"}});
  expectPassed(run);
  EXPECT_GT(framesLoggedWith(run.log, "truncated"), 0) << "the program never met a cut frame";
}

TEST(FaultyCamera, AFrameHeaderAnnouncing65500By65500IsSkippedAndTheProgramGoesOn) {
  const Outcome run = runScenario(
      "huge-header",
      {{"FAKEUVC_CARD", "vexa4.0"}, {"FAKEUVC_FORMAT", "MJPG 1280x720"}, {"FAKEUVC_FAULT", "hugeheader:4"}});
  expectPassed(run);
  EXPECT_GT(framesLoggedWith(run.log, "hugeheader"), 0) << "the program never met a corrupted header";
}

TEST(FaultyCamera, FramesWithRestartMarkersShowTheCamerasPictureDecodedInBandsAndCutOnesNever) {
  const Outcome run = runScenario("restart-bands", {{"FAKEUVC_CARD", "vexa4.0"},
                                                    {"FAKEUVC_FORMAT", "MJPG 1920x1080"},
                                                    {"FAKEUVC_FAULT", "restart:1,truncate:5"}});
  expectPassed(run);
  EXPECT_GT(framesLoggedWith(run.log, "truncated"), 0) << "the program never met a cut frame";
}

TEST(FaultyCamera, AFirstFrameTwoSecondsLateSizesTheViewAndTheWheelZoomsAroundItsCentre) {
  const Outcome run = runScenario("late-first-frame", {{"FAKEUVC_CARD", "vexa4.0"},
                                                       {"FAKEUVC_FORMAT", "MJPG 1280x720"},
                                                       {"FAKEUVC_FAULT", "startdelay:2000"}});
  expectPassed(run);
  EXPECT_NE(run.output.find("frame 1280x720"), std::string::npos) << run.output;
}

TEST(FaultyCamera, ASilentCameraIsToldOverThePictureAndTheCloseButtonStillWorks) {
  const Outcome run = runScenario(
      "silent",
      {{"FAKEUVC_CARD", "vexa4.0"}, {"FAKEUVC_FORMAT", "MJPG 1280x720"}, {"FAKEUVC_FAULT", "silent"}});
  expectPassed(run);
  EXPECT_NE(run.output.find("the close click waited"), std::string::npos) << run.output;
}

TEST(FaultyCamera, AnUnpluggedCameraThatComesBackResumesOnItsNodeWithTheOverlayAndZoomKept) {
  const Outcome run = runScenario("replug", {{"FAKEUVC_CARD", "vexa2"},
                                             {"FAKEUVC_FORMAT", "MJPG 640x480"},
                                             {"FAKEUVC_FAULT", "unplug:20,replug:1500"}});
  expectPassed(run);
  // Let go at once, so the kernel gave the camera its old node back.
  EXPECT_NE(run.output.find("resumed on /dev/video0"), std::string::npos) << run.output;
  EXPECT_NE(run.log.find("replug /dev/video0"), std::string::npos) << run.log;
}

TEST(FaultyCamera, MonochromeCamerasShowTheirPictureUnderTheColourOverlayAndAreMeasured) {
  struct Case {
    const char* card;
    const char* format;
  };
  // vexa3 asks for nothing; vexa2 asks for motion JPEG, which a monochrome
  // camera does not have, so it settles on the first format it lists.
  for (const Case& c : {Case{"vexa3", "Y16"}, Case{"vexa2", "GREY"}}) {
    const Outcome run = runScenario(
        "monochrome", {{"FAKEUVC_CARD", c.card}, {"FAKEUVC_FORMATS", "GREY,Y16"}, {"FAKEUVC_FORMAT", "Y16"}});
    expectPassed(run);
    EXPECT_NE(run.output.find(std::string("frame 1280x1024 ") + c.format), std::string::npos) << run.output;
  }
}
