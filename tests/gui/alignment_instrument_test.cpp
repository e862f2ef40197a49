// The alignment instrument in the video window, through its keys, on the
// simulated camera showing a spot going round a circle: the run-out circle
// drawn on the spot's path at every zoom level with its figures in the box,
// the trend's graph and the measurement log.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/alignment_marks.h"
#include "app/app_globals.h"
#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "tests/gui/capture_run_fixture.h"
#include "tests/gui/simulated_vexa3.h"
#include "tests/gui/video_window_keys.h"
#include "tests/spot_circle_video.h"
#include "video/frame_to_picture.h"
#include "video/movie.h"

namespace {

// The overlay centre (focus.txt) and the spot's circle around another point.
constexpr double overlayX = 200.0;
constexpr double overlayY = 150.0;
SpotCircleVideo circleVideo() {
  SpotCircleVideo video;
  video.center = {230.0, 130.0};
  video.radius = 60.0;
  return video;
}

// The numbers on the box's line that starts with `prefix`; none without one.
std::vector<double> lineFigures(const QStringList& lines, const QString& prefix) {
  static const QRegularExpression number(R"([-+]?\d+(\.\d+)?)");
  std::vector<double> figures;
  for (const QString& line : lines) {
    if (!line.startsWith(prefix)) continue;
    for (auto match = number.globalMatch(line.mid(prefix.size())); match.hasNext();)
      figures.push_back(match.next().captured().toDouble());
    break;
  }
  return figures;
}

FrameToPicture currentMapping() {
  const PictureCtrl& picture = *videoWindow->pictureCtrl;
  const auto mapping = frameToPicture({400, 300}, videoWindow->view, picture.width(), picture.height());
  EXPECT_TRUE(mapping.has_value());
  return mapping.value_or(FrameToPicture({0, 0, 400, 300}, 400.0, 300.0));
}

bool isRunoutYellow(const QColor& color) {
  return color.red() > 200 && color.green() > 170 && color.blue() < 90;
}

// Whether a pixel within a pixel of `at` (control pixels) is the run-out's yellow.
bool yellowAt(const QImage& image, cv::Point2d at) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint pixel(static_cast<int>(std::floor(at.x)) + dx, static_cast<int>(std::floor(at.y)) + dy);
      if (image.rect().contains(pixel) && isRunoutYellow(image.pixelColor(pixel))) return true;
    }
  return false;
}

// The marks of the run-out alone: without the ring that marks the spot.
std::vector<PictureMarks::Ellipse> runoutEllipses(const PictureMarks& marks) {
  std::vector<PictureMarks::Ellipse> found;
  for (const PictureMarks::Ellipse& ellipse : marks.ellipses)
    if (ellipse.color == runoutMarkColor()) found.push_back(ellipse);
  return found;
}

// Where the spot's marker is on the picture, if anywhere.
std::optional<QPointF> spotMarkAt(const PictureMarks& marks) {
  for (const PictureMarks::Ellipse& ellipse : marks.ellipses)
    if (ellipse.color == spotMarkColor()) return ellipse.center;
  return std::nullopt;
}

// The fitted circle and its cross where the frame's circle is on screen.
// The circle is looked for half-way between the spot's positions, where
// no dot of the track lies, and away from the spot, which it leaves in sight.
void expectCircleOnThePath(const char* when) {
  const QImage image = videoWindow->pictureCtrl->grab().toImage();
  const std::optional<QPointF> spot = spotMarkAt(videoWindow->pictureCtrl->marks());
  const FrameToPicture mapping = currentMapping();
  const SpotCircleVideo video = circleVideo();
  const cv::Point2d center = mapping.toPicture(video.center);
  EXPECT_TRUE(yellowAt(image, center)) << when << ": no cross at the centre";
  EXPECT_TRUE(yellowAt(image, center + cv::Point2d(4.0, 0.0))) << when << ": no cross arm";
  // Nor anything yellow inside the circle beyond the cross.
  EXPECT_FALSE(yellowAt(image, mapping.toPicture(video.center + cv::Point2d(video.radius / 2.0, 0.0))))
      << when;
  int missing = 0;
  for (const double turns : {0.5, 5.5, 12.5, 24.5, 30.5}) {
    const double angle = 2.0 * std::numbers::pi * turns / video.framesPerTurn;
    const cv::Point2d onCircle =
        mapping.toPicture(video.center + video.radius * cv::Point2d(std::cos(angle), std::sin(angle)));
    if (spot && std::hypot(onCircle.x - spot->x(), onCircle.y - spot->y()) < spotMarkRadius + 3.0) continue;
    if (!yellowAt(image, onCircle)) ++missing;
  }
  EXPECT_EQ(missing, 0) << when << ": the circle is off the spot's path";
}

class AlignmentInstrumentRun : public CaptureRun {
 protected:
  void SetUp() override {
    CaptureRun::SetUp();
    writeFile("focus.txt", "200 150");
    writeFile("config4k.txt", "100 2 60 1 30 1 100 1 0 0 0");
    ASSERT_TRUE(circleVideo().write("circle.avi"));
    cameras_ = simulatedVexa3Showing("circle.avi");
  }

  std::unique_ptr<CameraSystem> cameras_;
};

}  // namespace

TEST_F(AlignmentInstrumentRun, KeyRFitsTheSpotsCircleAndDrawsItOnThePathAtEveryZoomLevel) {
  CVarnixDlg dialog(*cameras_);
  QStringList figures;
  QStringList afterClearing;
  PictureMarks fewPoints;
  std::optional<FrameToPicture> zoomedMapping;
  bool yellowSeen = false;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {1, 0,
                [&] {
                  EXPECT_TRUE(boxLines().isEmpty());
                  pressInVideoWindow(Qt::Key_R);  // the live measurement comes on with it
                }},
               // Two turns of the spot.
               {100, 0,
                [&] {
                  figures = boxLines();
                  expectCircleOnThePath("zoom level 1");
                  QWidget* top = videoWindow->window();
                  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, top->rect().center());
                }},
               {2, 0,
                [&] {
                  EXPECT_EQ(videoWindow->view.zoomLevel, 2);
                  expectCircleOnThePath("zoom level 2");
                  // Emptied while collecting goes on: the first few points
                  // are dots with no circle.
                  pressInVideoWindow(Qt::Key_R, Qt::ShiftModifier);
                }},
               {3, 0,
                [&] {
                  fewPoints = videoWindow->pictureCtrl->marks();
                  zoomedMapping = currentMapping();
                  const QImage image = videoWindow->pictureCtrl->grab().toImage();
                  for (const PictureMarks::Dots& dots : fewPoints.dots)
                    for (const QPointF& dot : dots.centers)
                      yellowSeen = yellowSeen || yellowAt(image, {dot.x(), dot.y()});
                }},
               {0, 0,
                [&] {
                  pressInVideoWindow(Qt::Key_R);
                  pressInVideoWindow(Qt::Key_R, Qt::ShiftModifier);
                }},
               {1, 0, [&] {
                  afterClearing = boxLines();
                  const PictureMarks marks = videoWindow->pictureCtrl->marks();
                  EXPECT_TRUE(runoutEllipses(marks).empty() && marks.dots.empty() && marks.lines.empty());
                  EXPECT_TRUE(spotMarkAt(marks)) << "the live measurement goes on marking the spot";
                  click(dialog, ctl::CloseProgram);
                }}});

  // The circle of radius 60 around (230, 130): 30 right of and 20 above the
  // overlay centre, 36.06 from it.
  const std::string shown = figures.join('\n').toStdString();
  EXPECT_TRUE(figures.front().startsWith("光斑偏移")) << "the spot's own lines come first\n" << shown;
  const std::vector<double> radius = lineFigures(figures, "跳动半径");
  const std::vector<double> axis = lineFigures(figures, "转轴偏移");
  const std::vector<double> residual = lineFigures(figures, "残差 RMS");
  const std::vector<double> arc = lineFigures(figures, "转动角度");
  ASSERT_EQ(radius.size(), 1u) << shown;
  ASSERT_EQ(axis.size(), 3u) << shown;
  ASSERT_EQ(residual.size(), 2u) << shown;
  ASSERT_EQ(arc.size(), 1u) << shown;
  EXPECT_NEAR(radius[0], 60.0, 0.3) << shown;
  EXPECT_NEAR(axis[0], 30.0, 0.3) << shown;
  EXPECT_NEAR(axis[1], -20.0, 0.3) << shown;
  EXPECT_NEAR(axis[2], std::hypot(30.0, 20.0), 0.3) << shown;
  EXPECT_LT(residual[0], 0.5) << shown;
  EXPECT_GE(residual[1], 40.0) << shown;
  EXPECT_GT(arc[0], 340.0) << shown;
  EXPECT_FALSE(figures.contains("转动角度不足")) << shown;

  // A few dots, each on a position of the spot, and no circle yet.
  EXPECT_TRUE(runoutEllipses(fewPoints).empty());
  ASSERT_EQ(fewPoints.dots.size(), 1u);
  ASSERT_TRUE(zoomedMapping.has_value());
  EXPECT_GE(fewPoints.dots[0].centers.size(), 1u);
  EXPECT_LT(fewPoints.dots[0].centers.size(), 5u);
  for (const QPointF& dot : fewPoints.dots[0].centers) {
    double nearest = 1e9;
    for (int index = 0; index < circleVideo().framesPerTurn; ++index) {
      const cv::Point2d spot = zoomedMapping->toPicture(circleVideo().spotAt(index));
      nearest = std::min(nearest, std::hypot(dot.x() - spot.x, dot.y() - spot.y));
    }
    EXPECT_LT(nearest, 0.5 * zoomedMapping->scaleX()) << "a dot off the spot's positions";
  }
  EXPECT_TRUE(yellowSeen) << "no dot drawn where the marks put one";

  // Stopped and emptied, the run-out leaves the box.
  for (const QString& line : afterClearing) EXPECT_FALSE(line.contains("跳动")) << line.toStdString();
}

namespace {

// Pixels of `color` in the bottom fifth of the picture, where the trend's graph goes.
int pixelsInGraphArea(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = image.height() * 4 / 5; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
          std::abs(pixel.blue() - color.blue()) < 40)
        ++count;
    }
  return count;
}

std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

}  // namespace

TEST_F(AlignmentInstrumentRun, KeyTDrawsTheTrendAndKeyLLogsEveryMeasurementToANewFile) {
  CVarnixDlg dialog(*cameras_);
  QStringList started;
  QStringList stopped;
  int distancePixels = 0;
  int diameterPixels = 0;
  std::vector<QString> labels;
  bool graphGone = false;
  std::vector<QString> longerSpanLabels;
  std::size_t longerSpanBands = 0;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {1, 0,
                [&] {
                  pressInVideoWindow(Qt::Key_T);
                  pressInVideoWindow(Qt::Key_L);
                }},
               {5, 300, [&] { started = noticeLines(); }},
               {40, 0,
                [&] {
                  const QImage image = videoWindow->pictureCtrl->grab().toImage();
                  distancePixels = pixelsInGraphArea(image, QColor(0, 220, 255));
                  diameterPixels = pixelsInGraphArea(image, QColor(255, 160, 40));
                  for (const PictureMarks::Text& text : videoWindow->pictureCtrl->marks().texts)
                    labels.push_back(text.text);
                  pressInVideoWindow(Qt::Key_L);
                  pressInVideoWindow(Qt::Key_T);
                }},
               {1, 0,
                [&] {
                  stopped = noticeLines();
                  // The same graph over ten minutes, second by second.
                  const PictureMarks marks = videoWindow->pictureCtrl->marks();
                  for (const PictureMarks::Text& text : marks.texts) longerSpanLabels.push_back(text.text);
                  longerSpanBands = marks.boxes.size() - 1;  // less the graph's backing
                  pressInVideoWindow(Qt::Key_T);
                  pressInVideoWindow(Qt::Key_T);
                }},
               {1, 0, [&] {
                  const PictureMarks marks = videoWindow->pictureCtrl->marks();
                  graphGone = marks.boxes.empty() && marks.lines.empty() && marks.texts.empty();
                  click(dialog, ctl::CloseProgram);
                }}});

  const std::vector<std::filesystem::path> logs = [] {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("measurements", error))
      found.push_back(entry.path());
    return found;
  }();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(started, QStringList{QString::fromStdString("测量记录写入：" + logs[0].string())});
  EXPECT_EQ(stopped, QStringList{QString::fromStdString("测量记录已结束：" + logs[0].string())});

  // Both lines of the graph with their labels and its span; T steps on to
  // ten minutes, then two hours, then off.
  EXPECT_GT(distancePixels, 20);
  EXPECT_GT(diameterPixels, 20);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_TRUE(labels[0].startsWith("距离 0–100 px  当前 ")) << labels[0].toStdString();
  EXPECT_TRUE(labels[1].startsWith("半通量直径 0–")) << labels[1].toStdString();
  EXPECT_EQ(labels[2], "最近 30 秒");
  ASSERT_EQ(longerSpanLabels.size(), 3u);
  EXPECT_EQ(longerSpanLabels[2], "最近 10 分钟，每秒平均与范围");
  EXPECT_GE(longerSpanBands, 1u) << "a second's spread drawn as a band";
  EXPECT_TRUE(graphGone);

  // One row per measured frame, numbered by the loop's passes; the spots
  // lie on the circle.
  std::ifstream log(logs[0]);
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_EQ(line,
            "time,frame,x,y,dx,dy,distance,hfd,sharpness,saturated,near_edge,low_signal,"
            "dx_um,dy_um,distance_um,hfd_um,dx_arcsec,dy_arcsec,distance_arcsec,snr");
  int rows = 0;
  int spots = 0;
  long lastFrame = 0;
  const SpotCircleVideo video = circleVideo();
  while (std::getline(log, line)) {
    const std::vector<std::string> fields = csvFields(line);
    ASSERT_EQ(fields.size(), 20u) << line;
    ++rows;
    const long frame = std::stol(fields[1]);
    EXPECT_GT(frame, lastFrame) << line;
    EXPECT_LE(frame, dialog.passCount) << line;
    lastFrame = frame;
    if (fields[2].empty()) continue;
    ++spots;
    const double x = std::stod(fields[2]);
    const double y = std::stod(fields[3]);
    EXPECT_NEAR(std::hypot(x - video.center.x, y - video.center.y), video.radius, 1.0) << line;
    EXPECT_NEAR(std::stod(fields[4]), x - overlayX, 0.002) << line;
    EXPECT_NEAR(std::stod(fields[5]), y - overlayY, 0.002) << line;
  }
  EXPECT_GE(rows, 30);
  EXPECT_GE(spots, rows * 3 / 4);
}

// F1 lists the keys at the top right and hides them again; Shift+L logs a
// row a second, beside the per-frame log of L.
TEST_F(AlignmentInstrumentRun, KeyF1ListsTheKeysAndShiftLLogsARowASecond) {
  CVarnixDlg dialog(*cameras_);
  QStringList help;
  QStringList afterSecondF1;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {1, 0,
                [&] {
                  pressInVideoWindow(Qt::Key_F1);
                  pressInVideoWindow(Qt::Key_L, Qt::ShiftModifier);
                }},
               {1, 0,
                [&] {
                  help = videoWindow->pictureCtrl->cornerText(PictureCorner::TopRight);
                  pressInVideoWindow(Qt::Key_F1);
                }},
               {1, 2300, [&] {
                  afterSecondF1 = videoWindow->pictureCtrl->cornerText(PictureCorner::TopRight);
                  click(dialog, ctl::CloseProgram);
                }}});
  ASSERT_GE(help.size(), 10);
  EXPECT_EQ(help.front(), "按键（F1 隐藏）");
  EXPECT_TRUE(help.join('|').contains("Shift+L")) << help.join('|').toStdString();
  EXPECT_TRUE(afterSecondF1.isEmpty());

  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator("measurements")) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u) << "Shift+L alone starts no per-frame log";
  std::ifstream log(logs[0]);
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_TRUE(
      line.starts_with("time,count,x_mean,x_sd,y_mean,y_sd,distance_mean,distance_sd,hfd_mean,hfd_sd,"))
      << line;
  // Two seconds or more went by, the last one written when the log ended.
  int rows = 0;
  while (std::getline(log, line)) {
    const std::vector<std::string> fields = csvFields(line);
    ASSERT_EQ(fields.size(), 24u) << line;
    EXPECT_EQ(fields[0].substr(20, 3), "000") << "a row starts on a whole second: " << line;
    ++rows;
  }
  EXPECT_GE(rows, 2);
}

TEST_F(AlignmentInstrumentRun, ALogThatCannotBeWrittenIsToldAndTheRunGoesOn) {
  writeFile("measurements", "a file where the folder should be");
  CVarnixDlg dialog(*cameras_);
  QStringList first;
  QStringList second;
  QStringList measuring;
  long passesAtNotice = 0;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {1, 0, [&] { pressInVideoWindow(Qt::Key_L); }},
               {3, 300,
                [&] {
                  first = noticeLines();
                  measuring = boxLines();
                  passesAtNotice = dialog.passCount;
                  // The failed log is over: L starts another, not stops this one.
                  pressInVideoWindow(Qt::Key_L);
                }},
               {3, 300, [&] {
                  second = noticeLines();
                  click(dialog, ctl::CloseProgram);
                }}});
  const QStringList expected{"测量记录失败，已停止：cannot create folder measurements"};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
  EXPECT_FALSE(measuring.isEmpty()) << "L switches the live measurement on";
  EXPECT_GT(dialog.passCount, passesAtNotice);
  EXPECT_TRUE(std::filesystem::is_regular_file("measurements"));
}

// Ended before its file was even open, the log still says where it went.
TEST_F(AlignmentInstrumentRun, ALogEndedAtOnceSaysWhereItWent) {
  CVarnixDlg dialog(*cameras_);
  QStringList shown;
  run(dialog, {{0, 0, [&] { click(dialog, ctl::OpenCamera); }},
               {1, 0,
                [&] {
                  pressInVideoWindow(Qt::Key_L);
                  pressInVideoWindow(Qt::Key_L);
                }},
               {2, 0, [&] {
                  shown = noticeLines();
                  click(dialog, ctl::CloseProgram);
                }}});
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator("measurements")) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(shown, QStringList{QString::fromStdString("测量记录已结束：" + logs[0].string())});
}
