// The calibrated instrument through the video window's keys, on the
// simulated camera showing a spot going round a circle: the instrument
// settings (I), the optical centre from the run-out circle (C) or from the
// spot (Shift+C), and the notice of a missing calibration file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/instrument_dialog.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "tests/gui/capture_run_fixture.h"
#include "tests/gui/simulated_vexa3.h"
#include "tests/gui/video_window_keys.h"
#include "tests/spot_circle_video.h"
#include "video/movie.h"

namespace {

// Each call builds the same video, with a centre off whole pixels, so the checks below can compare
// focus.txt against a fresh copy of the figures that SetUp wrote into circle.avi.
SpotCircleVideo circleVideo() {
  SpotCircleVideo video;
  video.center = {230.5, 130.25};
  video.radius = 60.0;
  return video;
}

std::string fileText(const char* name) {
  // Read as binary so that the saved text is compared byte for byte, line endings included, as the
  // instrument.txt check does.
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The open box or dialog of type T over the video window, if any.
template <typename T>
T* openWindow() {
  // Only a visible window counts, so a box that has been answered but not yet destroyed reads as
  // gone; qobject_cast skips top-level widgets of any other type.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(widget); found != nullptr && found->isVisible()) return found;
  return nullptr;
}

// The dated copies of focus.txt in the working folder.
int keptCopies() {
  // Every entry whose name starts with "focus-" is counted, so a stray file with that prefix in
  // the working folder would change the count.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().starts_with("focus-")) ++count;
  return count;
}

class CalibrationRun : public CaptureRun {
 protected:
  // The order matters: the parameters and the video must exist before the simulated camera is made
  // to show circle.avi, and the ASSERT ends the test early when the video cannot be written.
  void SetUp() override {
    CaptureRun::SetUp();
    writeFile("config4k.txt", "100 2 60 1 30 1 100 1 0 0 0");
    ASSERT_TRUE(circleVideo().write("circle.avi"));
    cameras_ = simulatedVexa3Showing("circle.avi");
  }

  // Held by the fixture so that it is destroyed after the dialog, which each test builds in its
  // body and which refers to these cameras.
  std::unique_ptr<CameraSystem> cameras_;
};

}  // namespace

TEST_F(CalibrationRun, WithoutFocusTxtTheCentreIsSaidUntilATurnSetsIt) {
  CVarnixDlg dialog(*cameras_);
  // The stages fill these values and the checks read them after run() returns.
  QStringList before;
  QStringList refused;
  QString asked;
  bool declinedKeepsTheFile = false;
  QStringList after;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0,
                [&] {
                  // Taken before R is pressed, so it holds the notices shown on opening, among
                  // them the notice of the missing focus.txt.
                  before = noticeLines();
                  pressInVideoWindow(Qt::Key_R);
                }},
               // Less than half a turn: refused, and no box.
               {8, 0, [&] { pressInVideoWindow(Qt::Key_C); }},
               {1, 0,
                [&] {
                  refused = noticeLines();
                  // A refused C shows its reason among the notices and opens no confirmation box.
                  EXPECT_EQ(openWindow<QMessageBox>(), nullptr);
                }},
               // A turn and a half.
               {70, 0,
                [&] {
                  pressInVideoWindow(Qt::Key_C);
                  QMessageBox* confirm = openWindow<QMessageBox>();
                  ASSERT_NE(confirm, nullptr);
                  asked = confirm->text();
                  // Escape declines the new centre; the next stage checks that nothing was
                  // written.
                  QTest::keyClick(confirm, Qt::Key_Escape);
                }},
               {2, 0,
                [&] {
                  // Declining must leave no focus.txt, because none existed before, and must close
                  // the box.
                  declinedKeepsTheFile =
                      !std::filesystem::exists("focus.txt") && openWindow<QMessageBox>() == nullptr;
                  // The second C comes after the same turns and is accepted with Return, so the
                  // file and the dialog both take the centre fitted to the run-out circle.
                  pressInVideoWindow(Qt::Key_C);
                  QMessageBox* confirm = openWindow<QMessageBox>();
                  ASSERT_NE(confirm, nullptr);
                  QTest::keyClick(confirm, Qt::Key_Return);
                }},
               {2, 0, [&] {
                  after = noticeLines();
                  click(dialog, ctl::CloseProgram);
                }}});

  // Without a calibration file the centre starts at (0, 0) and the notice says so.
  EXPECT_TRUE(before.contains("未找到标定文件 focus.txt，中心为 (0, 0)")) << before.join('|').toStdString();
  ASSERT_FALSE(refused.isEmpty());
  EXPECT_TRUE(refused.last().startsWith("转动角度 ")) << refused.join('|').toStdString();
  // The box shows the old centre, then the new one; "230." matches the video's x of 230.5.
  EXPECT_TRUE(asked.startsWith("当前中心 (0.000, 0.000)\n新的中心 (230.")) << asked.toStdString();
  EXPECT_TRUE(declinedKeepsTheFile);

  // The circle's centre, read as an opening reads it, and the notice gone.
  float x = 0.0f;
  float y = 0.0f;
  // Read as two whitespace-separated floats; a 0.3-pixel tolerance allows for the error of the
  // circle fit.
  std::istringstream(fileText("focus.txt")) >> x >> y;
  EXPECT_NEAR(x, circleVideo().center.x, 0.3);
  EXPECT_NEAR(y, circleVideo().center.y, 0.3);
  // Exact equality: the dialog must hold the very value it wrote.
  EXPECT_EQ(dialog.focusPoint.x, x);
  EXPECT_EQ(dialog.focusPoint.y, y);
  // The old file is copied only when one exists; here none did.
  EXPECT_EQ(keptCopies(), 0) << "there was no file to keep";
  EXPECT_FALSE(after.join('|').contains("focus.txt，中心为")) << after.join('|').toStdString();
  EXPECT_TRUE(after.last().startsWith("光学中心已设为 (230.")) << after.join('|').toStdString();
}

TEST_F(CalibrationRun, ShiftCTakesTheMeanOfTheLastSecondsSpotsAndKeepsTheOldFile) {
  writeFile("focus.txt", "200 150\n");
  CVarnixDlg dialog(*cameras_);
  QStringList tooFew;
  QString asked;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0,
                [&] {
                  // With focus.txt present, opening shows no notice.
                  EXPECT_TRUE(noticeLines().isEmpty()) << noticeLines().join('|').toStdString();
                  // Pressed at once, before any measurement has been made, so the mean has nothing
                  // to work on.
                  pressInVideoWindow(Qt::Key_C, Qt::ShiftModifier);
                }},
               {1, 0,
                [&] {
                  tooFew = noticeLines();
                  // After M and more than a second, Shift+C finds measurements where the first
                  // press found none.
                  pressInVideoWindow(Qt::Key_M);
                }},
               // More than a second of measurements.
               {60, 1100,
                [&] {
                  pressInVideoWindow(Qt::Key_C, Qt::ShiftModifier);
                  QMessageBox* confirm = openWindow<QMessageBox>();
                  ASSERT_NE(confirm, nullptr);
                  asked = confirm->text();
                  // The first button is taken as acceptance: afterwards one dated copy of the old
                  // "200 150" is kept and focus.txt holds the mean.
                  QTest::mouseClick(confirm->buttons().front(), Qt::LeftButton);
                }},
               {2, 0, [&] { click(dialog, ctl::CloseProgram); }}});
  ASSERT_FALSE(tooFew.isEmpty());
  EXPECT_TRUE(tooFew.last().startsWith("最近一秒只有 0 次测量")) << tooFew.join('|').toStdString();
  EXPECT_TRUE(asked.contains("次测量的平均位置")) << asked.toStdString();
  // A single copy: the old file was replaced once.
  EXPECT_EQ(keptCopies(), 1);
  float x = 0.0f;
  float y = 0.0f;
  std::istringstream(fileText("focus.txt")) >> x >> y;
  EXPECT_EQ(dialog.focusPoint.x, x);
  EXPECT_EQ(dialog.focusPoint.y, y);
  // The mean of the spots the second held: within the circle round its centre.
  EXPECT_LT(std::hypot(x - circleVideo().center.x, y - circleVideo().center.y), circleVideo().radius);
}

TEST_F(CalibrationRun, KeyIShowsTheFiguresInMicrometresAndRefusesAValueOutOfRange) {
  writeFile("focus.txt", "200 150\n");
  writeFile("instrument.txt", "pixel_pitch_um 2\nbogus line\n");
  CVarnixDlg dialog(*cameras_);
  QStringList opened;
  QString refusal;
  QStringList figures;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {2, 0,
                [&] {
                  opened = noticeLines();
                  pressInVideoWindow(Qt::Key_M);
                  pressInVideoWindow(Qt::Key_I);
                  auto* settings = openWindow<InstrumentDialog>();
                  ASSERT_NE(settings, nullptr);
                  // The field shows the pixel pitch read from instrument.txt.
                  EXPECT_EQ(settings->findChild<QLineEdit*>("pixelPitch")->text(), "2");
                  settings->findChild<QLineEdit*>("magnification")->setText("0.5");
                  // 0.2 mm lies below the range of 1 to 100000, so accept() keeps the dialog open
                  // and fills the error label.
                  settings->findChild<QLineEdit*>("focalLength")->setText("0.2");
                  settings->accept();
                  EXPECT_TRUE(settings->isVisible()) << "a value out of range is refused";
                  refusal = settings->findChild<QLabel*>("error")->text();
                  settings->findChild<QLineEdit*>("focalLength")->clear();
                  // An empty focal length is accepted and closes the dialog; the saved file then
                  // has no focal-length line.
                  settings->accept();
                  EXPECT_EQ(openWindow<InstrumentDialog>(), nullptr);
                }},
               {4, 0, [&] {
                  figures = boxLines();
                  click(dialog, ctl::CloseProgram);
                }}});
  EXPECT_TRUE(opened.contains("instrument.txt 第 2 行无法使用，已忽略")) << opened.join('|').toStdString();
  EXPECT_EQ(refusal, "物镜焦距 (mm)应在 1 到 100000 之间");
  EXPECT_EQ(fileText("instrument.txt"),
            "# Varnix instrument settings: name value, one a line\npixel_pitch_um 2\nmagnification 0.5\n"
            "autocollimation 0\n");
  // 2 µm at magnification 0.5: four micrometres a pixel.
  double distance = -1.0;
  double distanceUm = -1.0;
  // The first field after "距离 " is the distance; the second field from the end of the "偏移 " line
  // is micrometres. With 2 µm / 0.5 = 4 µm a pixel, a distance of 10 gives 40.
  for (const QString& line : figures) {
    if (line.startsWith("距离 ")) distance = line.section(' ', 1, 1).toDouble();
    if (line.startsWith("偏移 ")) distanceUm = line.section(' ', -2, -2).toDouble();
  }
  // Guards against no distance line having been found, where the value would still be -1.
  ASSERT_GT(distance, 0.0) << figures.join('|').toStdString();
  EXPECT_NEAR(distanceUm, 4.0 * distance, 0.02) << figures.join('|').toStdString();
}

TEST(InstrumentDialogTexts, EveryTextHasAllThreeLanguages) {
  // A failure prints all three columns of the entry, so the missing one shows.
  for (const TextColumns& text : instrumentDialogTexts())
    EXPECT_TRUE(text.complete()) << "'" << text.simplified << "' / '" << text.traditional << "' / '"
                                 << text.english << "'";
}
