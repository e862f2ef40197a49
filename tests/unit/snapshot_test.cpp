/*
 * Tests the snapshot record as JSON, its local-time file name, the writer that saves a lossless
 * PNG with the JSON beside it, and the measurement text shown for a spot. Pixel figures become
 * micrometres on the part when a pixel pitch is given, and arc seconds when a focal length is
 * given too; missing figures are written as null. A name that collides at the same millisecond
 * gets a numbered suffix. The queued writer finishes every submitted snapshot before its
 * destructor returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "local_moment.h"
#include "measure/measurement_text.h"
#include "measure/snapshot_record.h"
#include "measure/snapshot_writer.h"
#include "temp_folder.h"

namespace {

// Every field gets a distinct value so that each JSON key can be matched. The instrument stays at
// its defaults, which the first test expects as magnification 1 and the rest null.
SnapshotRecord sampleRecord() {
  SnapshotRecord record;
  record.time = localMoment();
  record.cameraName = "vexa3.5";
  record.frameSize = {3840, 2160};
  record.overlayCenter = {1920.5f, 1075.0f};
  OverlayRecords& r = record.records;
  // Circle fields in order: enabled flag, radius, thickness, colour in blue-green-red order, then
  // two texts.
  r.circle1 = {1, 300, 4, cv::Scalar(0, 255, 0, 0), "", ""};
  r.circle2 = {0, 600, 2, cv::Scalar(0, 0, 255, 0), "", ""};
  r.circle3 = {1, 900, 1, cv::Scalar(255, 0, 0, 0), "", ""};
  // Crosshair fields: enabled, length 100, thickness 3, angle 450, colour, then three texts.
  r.crosshair = {1, 100, 3, 450, cv::Scalar(255, 0, 255, 0), "", "", ""};
  r.centerOffset = {1, -5, 7, "", ""};
  // Zoom level 3, centred at (2000, 1100).
  record.view = {3, 2000, 1100};
  // The spot has x, y, hfd, sharpness, the flags saturated, nearEdge and lowSignal, and snr.
  record.spot = SpotMeasurement{1234.25, 987.5, 8.75, 152.5, SpotFlags{true, false, true}, 42.5};
  // Run-out circle fields: centre, radius, rms, point count and arc in degrees.
  record.runout = CircleFit{{1230.5, 990.25}, 41.5, 0.125, 250, 187.5};
  return record;
}

cv::Mat samplePicture() {
  cv::Mat picture(48, 64, CV_8UC3);
  // Random 8-bit values across the whole 0 to 255 range (the upper bound is exclusive), so any
  // lossy encoding would show as a non-zero difference.
  cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
  return picture;
}

}  // namespace

TEST(SnapshotRecord, HoldsEveryFieldOfTheSnapshot) {
  const nlohmann::json json = nlohmann::json::parse(snapshotJson(sampleRecord()));
  // Only the first 23 characters, up to the milliseconds, are compared; whatever follows is not
  // tested.
  EXPECT_EQ(json["time"].get<std::string>().substr(0, 23), "2026-12-11T15:43:20.123");
  EXPECT_EQ(json["camera"], "vexa3.5");
  EXPECT_EQ(json["frame"], (nlohmann::json{{"width", 3840}, {"height", 2160}}));
  EXPECT_EQ(json["overlayCenter"], (nlohmann::json{{"x", 1920.5}, {"y", 1075.0}}));
  const nlohmann::json& overlay = json["overlay"];
  // Colours are written red first, although the drawing colour holds blue first.
  EXPECT_EQ(overlay["circle1"],
            (nlohmann::json{{"enabled", true}, {"radius", 300}, {"thickness", 4}, {"color", "#00ff00"}}));
  // Scalar(0, 0, 255) is red in OpenCV's blue-first order, hence #ff0000.
  EXPECT_EQ(overlay["circle2"],
            (nlohmann::json{{"enabled", false}, {"radius", 600}, {"thickness", 2}, {"color", "#ff0000"}}));
  EXPECT_EQ(overlay["circle3"]["color"], "#0000ff");
  EXPECT_EQ(overlay["crosshair"],
            (nlohmann::json{
                {"enabled", true}, {"length", 100}, {"thickness", 3}, {"angle", 450}, {"color", "#ff00ff"}}));
  EXPECT_EQ(overlay["centerOffset"],
            (nlohmann::json{{"enabled", true}, {"vertical", -5}, {"horizontal", 7}}));
  EXPECT_EQ(json["view"], (nlohmann::json{{"zoomLevel", 3}, {"centerX", 2000}, {"centerY", 1100}}));
  // With no instrument set, pitch and focal length are null and magnification is 1.
  EXPECT_EQ(json["instrument"], (nlohmann::json{{"pixelPitchUm", nullptr},
                                                {"magnification", 1.0},
                                                {"focalLengthMm", nullptr},
                                                {"autocollimation", false}}));
  EXPECT_EQ(json["spot"],
            (nlohmann::json{{"x", 1234.25},
                            {"y", 987.5},
                            {"hfd", 8.75},
                            {"sharpness", 152.5},
                            {"flags", {{"saturated", true}, {"nearEdge", false}, {"lowSignal", true}}},
                            {"snr", 42.5},
                            {"um", nullptr},
                            {"arcsec", nullptr}}));

  EXPECT_EQ(json["runout"], (nlohmann::json{{"x", 1230.5},
                                            {"y", 990.25},
                                            {"radius", 41.5},
                                            {"rms", 0.125},
                                            {"points", 250},
                                            {"arcDegrees", 187.5},
                                            {"radiusUm", nullptr},
                                            {"radiusArcsec", nullptr}}));

  SnapshotRecord withoutSpot = sampleRecord();
  withoutSpot.spot.reset();
  withoutSpot.runout.reset();
  const nlohmann::json without = nlohmann::json::parse(snapshotJson(withoutSpot));
  EXPECT_TRUE(without["spot"].is_null());
  // The run-out key is still written, as null, rather than left out.
  EXPECT_TRUE(without.contains("runout") && without["runout"].is_null());
}

// dx 1234.25 - 1920.5 = -686.25 px and dy -87.5 px from the overlay centre;
// at 4 µm and magnification 2 a pixel is 2 µm on the part. Behind a 1000 mm
// objective the radius of 41.5 px is atan(166 µm / 1 m) = 34.2400″.
TEST(SnapshotRecord, GivesTheSpotAndTheRunOutInMicrometresAndArcSeconds) {
  SnapshotRecord record = sampleRecord();
  record.instrument = {4.0, 2.0, 1000.0, false};
  const nlohmann::json json = nlohmann::json::parse(snapshotJson(record));
  EXPECT_EQ(json["instrument"], (nlohmann::json{{"pixelPitchUm", 4.0},
                                                {"magnification", 2.0},
                                                {"focalLengthMm", 1000.0},
                                                {"autocollimation", false}}));
  const nlohmann::json& um = json["spot"]["um"];
  // -686.25 px times 2 µm per pixel on the part.
  EXPECT_DOUBLE_EQ(um["dx"].get<double>(), -1372.5);
  // -87.5 px times 2 µm.
  EXPECT_DOUBLE_EQ(um["dy"].get<double>(), -175.0);
  // sqrt(1372.5² + 175²) ≈ 1383.61 µm.
  EXPECT_NEAR(um["distance"].get<double>(), 1383.6117, 1e-3);
  // An hfd of 8.75 px times 2 µm.
  EXPECT_DOUBLE_EQ(um["hfd"].get<double>(), 17.5);
  const nlohmann::json& arcsec = json["spot"]["arcsec"];
  // The angle uses the offset on the sensor rather than on the part: 686.25 px times the 4 µm
  // pitch is 2745 µm, and atan(2745e-6) ≈ 566.2″.
  EXPECT_NEAR(arcsec["dx"].get<double>(), -566.1955, 1e-3);
  // 87.5 px times 4 µm is 350 µm behind 1000 mm, and atan(350e-6) ≈ 72.19″.
  EXPECT_NEAR(arcsec["dy"].get<double>(), -72.1927, 1e-3);
  EXPECT_EQ(arcsec.size(), 3u) << "a diameter has no angle here";
  // 41.5 px times 2 µm on the part.
  EXPECT_DOUBLE_EQ(json["runout"]["radiusUm"].get<double>(), 83.0);
  EXPECT_NEAR(json["runout"]["radiusArcsec"].get<double>(), 34.2400, 1e-3);

  // Without a focal length the angles become null while the micrometre figures stay.
  record.instrument.focalLengthMm.reset();
  const nlohmann::json lengthsOnly = nlohmann::json::parse(snapshotJson(record));
  EXPECT_TRUE(lengthsOnly["spot"]["arcsec"].is_null());
  EXPECT_TRUE(lengthsOnly["runout"]["radiusArcsec"].is_null());
  EXPECT_EQ(lengthsOnly["instrument"]["focalLengthMm"], nullptr);
}

TEST(SnapshotRecord, NamesTheFileByLocalTimeToTheMillisecond) {
  // The name is the prefix, the local date, the time of day to the second, then the milliseconds,
  // joined by dashes.
  EXPECT_EQ(snapshotBaseName(localMoment()), "varnix-20261211-154320-123");
}

TEST(SnapshotWriter, WritesThePictureLosslesslyAndTheRecordBesideIt) {
  TempFolder folder;
  const cv::Mat picture = samplePicture();
  // The snapshots folder does not exist yet, so writeSnapshot has to create it.
  const SnapshotResult result = writeSnapshot(folder / "snapshots", sampleRecord(), picture);
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_EQ(result.picturePath, folder / "snapshots" / "varnix-20261211-154320-123.png");
  const cv::Mat read = cv::imread(result.picturePath.string(), cv::IMREAD_UNCHANGED);
  ASSERT_EQ(read.size(), picture.size());
  // NORM_INF of the difference is the largest change at any pixel; zero means every pixel came
  // back exactly.
  EXPECT_EQ(cv::norm(read, picture, cv::NORM_INF), 0.0);
  const std::string record = readFile(folder / "snapshots" / "varnix-20261211-154320-123.json");
  EXPECT_EQ(nlohmann::json::parse(record)["camera"], "vexa3.5");
}

TEST(SnapshotWriter, NeverReplacesAnEarlierSnapshotOfTheSameMillisecond) {
  TempFolder folder;
  const cv::Mat first = samplePicture();
  const cv::Mat second = samplePicture();
  // Both records carry the same time, so the second name collides and gets the suffix -2 while the
  // first files stay as they were.
  ASSERT_TRUE(writeSnapshot(folder.path(), sampleRecord(), first).written);
  const SnapshotResult again = writeSnapshot(folder.path(), sampleRecord(), second);
  ASSERT_TRUE(again.written);
  EXPECT_EQ(again.picturePath, folder / "varnix-20261211-154320-123-2.png");
  const cv::Mat kept = cv::imread((folder / "varnix-20261211-154320-123.png").string(), cv::IMREAD_UNCHANGED);
  EXPECT_EQ(cv::norm(kept, first, cv::NORM_INF), 0.0);
  EXPECT_TRUE(std::filesystem::exists(folder / "varnix-20261211-154320-123-2.json"));
}

TEST(SnapshotWriter, ReportsAFolderItCannotMakeAndWritesNothing) {
  TempFolder folder;
  // A file stands where the folder should go, so making the folder fails; the error must name the
  // path and the file must be left untouched.
  writeFile(folder / "snapshots", "a file where the folder should be");
  const SnapshotResult result = writeSnapshot(folder / "snapshots", sampleRecord(), samplePicture());
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.error.find("snapshots"), std::string::npos);
  EXPECT_EQ(readFile(folder / "snapshots"), "a file where the folder should be");
}

TEST(SnapshotWriter, FinishesEveryQueuedSnapshotBeforeItEnds) {
  TempFolder folder;
  SnapshotRecord later = sampleRecord();
  // 40 ms later gives a distinct name, 163 instead of 123 milliseconds, so both snapshots land.
  later.time += std::chrono::milliseconds(40);
  {
    SnapshotWriter writer(folder.path());
    ASSERT_TRUE(writer.submit(sampleRecord(), samplePicture()));
    ASSERT_TRUE(writer.submit(later, samplePicture()));
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "varnix-20261211-154320-123.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "varnix-20261211-154320-163.json"));
}

TEST(MeasurementText, GivesTheOffsetFromTheOverlayCentreWithAWarningPerFlagOrSaysWhyNoSpot) {
  // The spot at (1932.3456, 1076.8) against the centre (1920, 1080) gives dx +12.35 and dy -3.20
  // px, at a distance of sqrt(12.3456² + 3.2²) ≈ 12.75. Offsets, distance and hfd are rounded to
  // two decimals, sharpness and SNR to one.
  const SpotMeasurement spot{1932.3456, 1076.8, 8.456, 152.34, {}, 23.46};
  SpotMeasurement doubtful = spot;
  // With all three flags set, each adds its own warning line, in flag order, after the figures.
  doubtful.flags = {true, true, true};
  const std::vector<std::string> figures = {"光斑偏移 dx +12.35  dy -3.20 px", "距离 12.75 px",
                                            "半通量直径 8.46 px", "锐度 152.3", "信噪比 23.5"};
  // 29.84 frames per second is shown as 29.8, as the last line in every case.
  const std::string rate = "显示帧率 29.8 帧/秒";
  struct Case {
    std::string name;
    SpotResult measured;
    std::vector<std::string> lines;
  };
  // The no-spot reasons NothingStandsOut and Pending give the same line; only an unsupported frame
  // gets its own.
  const Case cases[] = {
      {"spot", {spot, {}}, {figures[0], figures[1], figures[2], figures[3], figures[4], rate}},
      {"every flag",
       {doubtful, {}},
       {figures[0], figures[1], figures[2], figures[3], figures[4], "光斑饱和", "光斑靠近边缘", "光斑信号弱",
        rate}},
      {"nothing stands out", {std::nullopt, NoSpotReason::NothingStandsOut}, {"未发现光斑", rate}},
      {"pending", {std::nullopt, NoSpotReason::Pending}, {"未发现光斑", rate}},
      {"unsupported frame", {std::nullopt, NoSpotReason::UnsupportedFrame}, {"此帧格式无法测量", rate}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(measurementLines(c.measured, OverlayCenter{1920.0f, 1080.0f}, 29.84), c.lines) << c.name;
}
