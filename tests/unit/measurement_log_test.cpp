#include "measure/measurement_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_size_limit.h"
#include "local_moment.h"
#include "measure/measurement_log_writer.h"
#include "temp_folder.h"

namespace {

MeasurementLogRow rowOfFrame(std::int64_t frame) {
  MeasurementLogRow row;
  row.time = localMoment() + std::chrono::milliseconds(33 * frame);
  row.frame = frame;
  row.spot = SpotMeasurement{1932.3456, 1076.8, 8.4567, 152.346, {true, false, true}, 23.46};
  row.center = {1920.0f, 1080.5f};
  return row;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits up to ten seconds for `file` to hold `count` lines; true when it does.
bool waitForLines(const std::filesystem::path& file, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (linesOf(readFile(file)).size() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return linesOf(readFile(file)).size() == count;
}

// The decimal separator of the C++ global locale becomes a comma.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

// A locale with a decimal comma for both the C library and C++ streams,
// while it lives.
class CommaLocale {
 public:
  CommaLocale() : previousC_(std::setlocale(LC_ALL, nullptr)) {
    installed_ =
        std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    previousCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  }
  ~CommaLocale() {
    std::locale::global(previousCpp_);
    std::setlocale(LC_ALL, previousC_.c_str());
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool installed() const { return installed_; }

 private:
  std::string previousC_;
  std::locale previousCpp_;
  bool installed_ = false;
};

}  // namespace

TEST(MeasurementLog, WritesRowsWithADecimalPointUnderACommaLocale) {
  MeasurementLogRow withoutSpot = rowOfFrame(8);
  withoutSpot.spot.reset();
  std::string header;
  std::string line;
  std::string empty;
  {
    const CommaLocale comma;
    if (!comma.installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps makes it)";
    header = measurementLogHeader();
    line = measurementLogLine(rowOfFrame(7));
    empty = measurementLogLine(withoutSpot);
  }
  EXPECT_EQ(header,
            "time,frame,x,y,dx,dy,distance,hfd,sharpness,saturated,near_edge,low_signal,"
            "dx_um,dy_um,distance_um,hfd_um,dx_arcsec,dy_arcsec,distance_arcsec,snr\n");
  // The time is 7 frames of 33 ms after 15:43:20.123, with the local offset from UTC.
  ASSERT_GT(line.size(), 29u);
  EXPECT_EQ(line.substr(0, 23), "2026-12-11T15:43:20.354");
  EXPECT_EQ(line.substr(29), ",7,1932.346,1076.800,12.346,-3.700,12.888,8.457,152.35,1,0,1,,,,,,,,23.5\n");
  EXPECT_EQ(empty.substr(29), ",8,,,,,,,,,,,,,,,,,,\n");
}

// The figures in micrometres and arc seconds follow the pixel columns: with
// a 2 µm pitch at magnification 0.5, a pixel is 4 µm on the part; behind a
// 250 mm objective in autocollimation, 12.3456 px is a beam of
// atan(24.6912 µm / 250 mm) = 20.3718″, a mirror tilt of 10.1859″.
TEST(MeasurementLog, AddsTheFiguresInMicrometresAndArcSecondsWhereTheInstrumentGivesThem) {
  MeasurementLogRow row = rowOfFrame(7);
  row.instrument = {2.0, 0.5, 250.0, true};
  EXPECT_EQ(measurementLogLine(row).substr(29),
            ",7,1932.346,1076.800,12.346,-3.700,12.888,8.457,152.35,1,0,1,"
            "49.3824,-14.8000,51.5525,33.8268,10.1859,-3.0527,10.6335,23.5\n");
  row.instrument.focalLengthMm.reset();
  EXPECT_EQ(measurementLogLine(row).substr(29),
            ",7,1932.346,1076.800,12.346,-3.700,12.888,8.457,152.35,1,0,1,49.3824,-14.8000,51.5525,33.8268,,,"
            ",23.5\n");
}

TEST(MeasurementLogWriter, WritesEveryRowToANewFileBesideAnEarlierLogOfTheSameSecond) {
  TempFolder folder;
  const auto logs = folder / "measurements";
  for (const char* name : {"varnix-20261211-154320.csv", "varnix-20261211-154320-2.csv"}) {
    {
      MeasurementLogWriter writer(logs, localMoment());
      for (int frame = 1; frame <= 3; ++frame) EXPECT_TRUE(writer.add(rowOfFrame(frame)));
      writer.stop();
      EXPECT_FALSE(writer.add(rowOfFrame(4))) << "refused after stop";
      const auto events = writer.takeEvents();
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].kind, MeasurementLogEvent::Kind::Opened);
      EXPECT_EQ(events[0].path, logs / name);
    }
    const auto lines = linesOf(readFile(logs / name));
    ASSERT_EQ(lines.size(), 4u) << name;
    EXPECT_EQ(lines[0] + "\n", measurementLogHeader());
    EXPECT_EQ(lines[3] + "\n", measurementLogLine(rowOfFrame(3)));
  }
  EXPECT_EQ(linesOf(readFile(logs / "varnix-20261211-154320.csv")).size(), 4u) << "the first log is kept";
}

// While the log runs, its rows reach the file without waiting for the end.
TEST(MeasurementLogWriter, RowsReachTheFileWhileTheLogRuns) {
  TempFolder folder;
  MeasurementLogWriter writer(folder.path(), localMoment());
  ASSERT_TRUE(writer.add(rowOfFrame(1)));
  EXPECT_TRUE(waitForLines(folder / "varnix-20261211-154320.csv", 2));
}

TEST(MeasurementLogWriter, ReportsAFolderItCannotMakeAndRefusesRows) {
  TempFolder folder;
  writeFile(folder / "measurements", "a file where the folder should be");
  MeasurementLogWriter writer(folder / "measurements", localMoment());
  writer.stop();
  const auto events = writer.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, MeasurementLogEvent::Kind::Failed);
  EXPECT_NE(events[0].error.find("measurements"), std::string::npos);
  EXPECT_FALSE(writer.add(rowOfFrame(1)));
  EXPECT_EQ(readFile(folder / "measurements"), "a file where the folder should be");
}

// The file may grow to the header and two rows and a half: the write that
// fails is reported, the rows refused from then on, and the file ends with
// the last row written whole.
TEST(MeasurementLogWriter, AFailedWriteEndsTheLogWithItsWholeRowsKept) {
  TempFolder folder;
  const std::size_t rowSize = measurementLogLine(rowOfFrame(1)).size();
  std::vector<MeasurementLogEvent> events;
  bool refusedAfterwards = false;
  {
    const FileSizeLimit limit(measurementLogHeader().size() + 2 * rowSize + rowSize / 2);
    ASSERT_TRUE(limit.active());
    MeasurementLogWriter writer(folder.path(), localMoment());
    for (int frame = 1; frame <= 2; ++frame) writer.add(rowOfFrame(frame));
    EXPECT_TRUE(waitForLines(folder / "varnix-20261211-154320.csv", 3));
    for (int frame = 3; frame <= 6; ++frame) writer.add(rowOfFrame(frame));
    writer.stop();
    refusedAfterwards = !writer.add(rowOfFrame(7));
    events = writer.takeEvents();
  }

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, MeasurementLogEvent::Kind::Opened);
  EXPECT_EQ(events[1].kind, MeasurementLogEvent::Kind::Failed);
  EXPECT_NE(events[1].error.find("varnix-20261211-154320.csv"), std::string::npos) << events[1].error;
  EXPECT_TRUE(refusedAfterwards);
  const std::string text = readFile(folder / "varnix-20261211-154320.csv");
  EXPECT_EQ(text,
            measurementLogHeader() + measurementLogLine(rowOfFrame(1)) + measurementLogLine(rowOfFrame(2)));
}
