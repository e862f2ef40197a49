/*
 * Checks the measuring side's conversions and files. It covers pixel offsets turned into
 * micrometres and arc seconds from the instrument settings, and the instrument settings file read
 * line by line with every rejected line listed, then saved and read back. It also covers the focus
 * calibration file rewritten while its earlier contents are kept under a fresh name, centre
 * proposals from a runout circle or from recent spots, and the notices and text tables in their
 * three languages. Every file is made inside a TempFolder, and localMoment supplies a fixed time,
 * so the names of kept copies can be predicted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/key_help.h"
#include "file_size_limit.h"
#include "local_moment.h"
#include "measure/calibration_text.h"
#include "measure/centre_proposal.h"
#include "measure/instrument_units.h"
#include "measure/measurement_text.h"
#include "params/focus_calibration.h"
#include "params/instrument_file.h"
#include "params/parameter_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Shorthand for an absent optional, so that settings and expected figures in the tables below read
// as single rows.
constexpr std::optional<double> none = std::nullopt;

}  // namespace

// Worked by hand: d·p/M micrometres; atan(d·p / (1000·f)) radians on the
// sensor side, halved in autocollimation, 206264.806″ to the radian.
TEST(InstrumentUnits, PixelsBecomeMicrometresAndArcSeconds) {
  // One row of the table: the settings fill pitch in µm, magnification, focal length in mm and
  // autocollimation in that order, and an absent expected figure means the conversion must give no
  // value at all.
  struct Case {
    const char* name;
    InstrumentSettings settings;
    double pixels;
    std::optional<double> micrometres;
    std::optional<double> arcSeconds;
  };
  // Worked through: 3.45 µm × 10 px / 0.5 = 69 µm. For the angle, 5 µm × 100 px = 500 µm on the
  // sensor, so magnification 4 changes the micrometres (500/4 = 125) but not the arc seconds. The
  // sign case gives 2.2 × -20 = -44 µm.
  const Case cases[] = {
      {"nothing set", {}, 10.0, none, none},
      {"pitch only", {2.0, 1.0, none, false}, 10.0, 20.0, none},
      {"magnification divides", {3.45, 0.5, none, false}, 10.0, 69.0, none},
      {"focal length without a pitch", {none, 1.0, 500.0, false}, 10.0, none, none},
      // 500 µm behind 500 mm: atan(0.001) = 0.00099999967 rad.
      {"angle", {5.0, 1.0, 500.0, false}, 100.0, 500.0, 206.26474},
      {"autocollimation halves the angle", {5.0, 1.0, 500.0, true}, 100.0, 500.0, 103.13237},
      {"magnification has no part in the angle", {5.0, 4.0, 500.0, false}, 100.0, 125.0, 206.26474},
      // -44 µm behind 1 m: -44e-6 rad.
      {"the sign is kept", {2.2, 1.0, 1000.0, false}, -20.0, -44.0, -9.07565},
      // 3000 px × 100 µm behind 1 mm: atan(300) is 90° less 1/300 rad (687.55″).
      {"no small-angle shortcut", {100.0, 1.0, 1.0, false}, 3000.0, 300000.0, 323312.453},
  };
  // Presence is asserted before any value is compared, so a missing figure ends the case before it
  // is dereferenced. Arc seconds get a looser tolerance than micrometres because the expected
  // angles are rounded to three or five decimals.
  for (const Case& c : cases) {
    const std::optional<double> um = micrometres(c.pixels, c.settings);
    const std::optional<double> arcsec = arcSeconds(c.pixels, c.settings);
    ASSERT_EQ(um.has_value(), c.micrometres.has_value()) << c.name;
    ASSERT_EQ(arcsec.has_value(), c.arcSeconds.has_value()) << c.name;
    if (um) {
      EXPECT_NEAR(*um, *c.micrometres, 1e-9) << c.name;
    }
    if (arcsec) {
      EXPECT_NEAR(*arcsec, *c.arcSeconds, 1e-3) << c.name;
    }
  }
  // With nothing set the unit is the pixel, with a pitch it is the micrometre, and with a focal
  // length as well it is the arc second.
  EXPECT_EQ(preferredUnit({}), FigureUnit::Pixel);
  EXPECT_EQ(preferredUnit({2.0, 1.0, none, false}), FigureUnit::Micrometre);
  EXPECT_EQ(preferredUnit({2.0, 1.0, 100.0, false}), FigureUnit::ArcSecond);
}

// Line numbers count from one and include comment and blank lines. Text after '#', tabs and a CRLF
// ending are accepted. A later valid line overrides an earlier one, while a rejected line leaves
// the earlier value in place. The whitespace-only line is not listed.
TEST(InstrumentFile, ReadsNamesAndValuesAndListsTheLinesItIgnores) {
  const InstrumentFileReading reading = readInstrumentSettings(
      "# camera B, 2026-12\n"
      "pixel_pitch_um 3.45   # from the data sheet\n"
      "\n"
      "magnification\t0.25\r\n"
      "focal_length_mm 1e3\n"
      "autocollimation 1\n"
      "exposure 20\n"             // 7: unknown name
      "magnification 5000\n"      // 8: out of range, the 0.25 stays
      "pixel_pitch_um 3,45\n"     // 9: a decimal comma is no number here
      "focal_length_mm 500 mm\n"  // 10: more than a value
      "autocollimation 0.5\n"     // 11: neither 0 nor 1
      "pixel_pitch_um\n"          // 12: no value
      "   \n"
      "pixel_pitch_um +2.2\n");
  EXPECT_EQ(reading.settings, (InstrumentSettings{2.2, 0.25, 1000.0, true}));
  // Asserted first so that the loop below can index the six expected entries without running past
  // them.
  ASSERT_EQ(reading.ignored.size(), 6u);
  using Why = IgnoredLine::Why;
  const std::pair<int, Why> expected[] = {{7, Why::UnknownName}, {8, Why::OutOfRange},  {9, Why::Malformed},
                                          {10, Why::Malformed},  {11, Why::OutOfRange}, {12, Why::Malformed}};
  for (std::size_t i = 0; i < reading.ignored.size(); ++i) {
    EXPECT_EQ(reading.ignored[i].number, expected[i].first);
    EXPECT_EQ(reading.ignored[i].why, expected[i].second) << "line " << expected[i].first;
  }
  // The numbers are joined in file order with a comma and a space.
  EXPECT_EQ(ignoredLineNumbers(reading.ignored), "7, 8, 9, 10, 11, 12");
}

// Each bound is accepted, shown by the three values at their ends. Each value just outside a
// bound, and each non-finite or hexadecimal value, makes exactly one ignored line.
TEST(InstrumentFile, RangesIncludeTheirEnds) {
  EXPECT_EQ(
      readInstrumentSettings("pixel_pitch_um 0.1\nmagnification 1000\nfocal_length_mm 100000\n").settings,
      (InstrumentSettings{0.1, 1000.0, 100000.0, false}));
  for (const char* line : {"pixel_pitch_um 0.09", "pixel_pitch_um 100.5", "magnification 0",
                           "magnification -2", "focal_length_mm 0.5", "focal_length_mm 1e6",
                           "pixel_pitch_um inf", "pixel_pitch_um nan", "magnification 0x10"})
    EXPECT_EQ(readInstrumentSettings(line).ignored.size(), 1u) << line;
}

// A missing file is not an error: found is false and the settings are the defaults.
TEST(InstrumentFile, SavedSettingsReadBackAndAMissingFileGivesTheDefaults) {
  TempFolder folder;
  const fs::path file = folder / instrumentFileName;
  const InstrumentFileReading missing = loadInstrumentSettings(file);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.settings, InstrumentSettings{});

  // Round trips of a seven-significant-digit magnification, of all defaults and of an absent focal
  // length. Exact equality shows that formatting loses nothing at these precisions.
  for (const InstrumentSettings& settings :
       {InstrumentSettings{1.85, 0.1234567, 2500.5, true}, InstrumentSettings{},
        InstrumentSettings{3.0, 1.0, none, false}}) {
    ASSERT_TRUE(saveInstrumentSettings(file, settings));
    const InstrumentFileReading back = loadInstrumentSettings(file);
    EXPECT_TRUE(back.found);
    // On failure the written text is printed to show what was saved.
    EXPECT_TRUE(back.ignored.empty()) << readFile(file);
    EXPECT_EQ(back.settings, settings) << readFile(file);
  }
  // An absent focal length writes no line at all, and a magnification of 1 is written without
  // decimals.
  EXPECT_EQ(formatInstrumentSettings({1.85, 1.0, none, false}),
            "# Varnix instrument settings: name value, one a line\npixel_pitch_um 1.85\nmagnification 1\n"
            "autocollimation 0\n");
}

// The old file holds a comment and a CRLF ending, and a copy already carries the name made from
// localMoment. The kept copy must therefore take the "-2" suffix, leave that copy untouched, and
// match the old bytes exactly.
TEST(FocusCalibration, KeepsTheOldFileByteForByteAndNeverReplacesAnEarlierCopy) {
  TempFolder folder;
  const fs::path file = folder / focusFileName;
  const std::string old = "1920 1080\n# measured on the bench\r\n";
  writeFile(file, old);
  writeFile(folder / "focus-20261211-154320.txt", "an earlier copy");

  const FocusWriteResult result = writeFocusPointKeepingOld(file, 652.50049, 341.25, localMoment());
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_EQ(result.keptAs, folder / "focus-20261211-154320-2.txt");
  EXPECT_EQ(readFile(result.keptAs), old);
  EXPECT_EQ(readFile(folder / "focus-20261211-154320.txt"), "an earlier copy");
  // The new contents have three decimals, so 652.50049 is written as 652.500.
  EXPECT_EQ(readFile(file), "652.500 341.250\n");
  // The centre in memory is the one the file gives at the next opening.
  FocusPoint reread;
  EXPECT_EQ(loadFocusPoint(file, reread), FocusFileReading::Read);
  // The result's point is the rounded value as written and read back (652.5), not the 652.50049
  // passed in.
  EXPECT_EQ(result.focusPoint.x, reread.x);
  EXPECT_EQ(result.focusPoint.y, reread.y);
  EXPECT_EQ(reread.x, 652.5f);
}

// With no earlier file, keptAs stays an empty path. Negative and zero coordinates are still
// written with three decimals.
TEST(FocusCalibration, AFirstCalibrationHasNothingToKeep) {
  TempFolder folder;
  const FocusWriteResult result =
      writeFocusPointKeepingOld(folder / focusFileName, -3.25, 0.0, localMoment());
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_TRUE(result.keptAs.empty());
  EXPECT_EQ(readFile(folder / focusFileName), "-3.250 0.000\n");
}

TEST(FocusCalibration, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  TempFolder folder;
  const fs::path file = folder / focusFileName;
  writeFile(file, "960 540\n");
  FocusWriteResult result;
  {
    // Lets the eight-byte copy through and stops the new contents.
    const FileSizeLimit limit(10);
    ASSERT_TRUE(limit.active());
    result = writeFocusPointKeepingOld(file, 652.5, 341.25, localMoment());
  }
  EXPECT_FALSE(result.written);
  EXPECT_FALSE(result.error.empty());
  // The failed write leaves the calibration file with its old contents.
  EXPECT_EQ(readFile(file), "960 540\n");

  // No copy, no new file: a calibration file that is a folder stays one.
  fs::remove(file);
  fs::create_directory(file);
  const FocusWriteResult onFolder = writeFocusPointKeepingOld(file, 1.0, 2.0, localMoment());
  EXPECT_FALSE(onFolder.written);
  EXPECT_TRUE(fs::is_directory(file));
  // An x of 1e300 also gives no write, and no file appears.
  EXPECT_FALSE(writeFocusPointKeepingOld(folder / "other.txt", 1e300, 2.0, localMoment()).written);
  EXPECT_FALSE(fs::exists(folder / "other.txt"));
}

// centreFromRunout refuses without a circle and refuses an arc below 180°, reporting the arc it
// got. Exactly 180° is accepted, and the proposal is the circle's centre.
TEST(CentreProposal, ComesFromACircleOverHalfATurnOrFromASecondOfCleanSpots) {
  EXPECT_EQ(centreFromRunout({}).refusal, ProposalRefusal::NoCircle);
  CircleFitResult fit;
  fit.circle = CircleFit{{652.5, 341.25}, 101.75, 0.05, 120, 179.5};
  const ProposalResult short_ = centreFromRunout(fit);
  EXPECT_FALSE(short_.proposal);
  EXPECT_EQ(short_.refusal, ProposalRefusal::ShortArc);
  EXPECT_EQ(short_.arcDegrees, 179.5);
  fit.circle->arcDegrees = 180.0;  // three stops 90° apart
  const ProposalResult half = centreFromRunout(fit);
  ASSERT_TRUE(half.proposal);
  EXPECT_EQ(half.proposal->centre, cv::Point2d(652.5, 341.25));

  using Clock = RecentSpots::Clock;
  const Clock::time_point start{};
  RecentSpots spots;
  // 15 spots a tenth of a second apart round (100, 200); the first five are
  // more than a second old when asked.
  for (int i = 0; i < 15; ++i) {
    const double jitter = (i % 2 == 0 ? 0.1 : -0.1);
    spots.add(start + std::chrono::milliseconds(100 * i),
              SpotMeasurement{100.0 + jitter, 200.0, 3.0, 1.0, {}});
  }
  // At 1450 ms the spots from 500 ms to 1400 ms (i = 5 to 14) are within a second, which makes
  // ten. Five of them are +0.1 and five are -0.1, so the mean x is exactly 100 and each spot
  // deviates by 0.1.
  const Clock::time_point now = start + std::chrono::milliseconds(1450);
  const ProposalResult mean = centreFromRecentSpots(spots, now);
  ASSERT_TRUE(mean.proposal);
  EXPECT_EQ(mean.proposal->count, 10);
  EXPECT_NEAR(mean.proposal->centre.x, 100.0, 1e-9);
  EXPECT_NEAR(mean.proposal->spread, 0.1, 1e-9);

  // At 1650 ms only the spots from i = 7 to 14 remain, eight in all, and that is too few.
  EXPECT_EQ(centreFromRecentSpots(spots, now + std::chrono::milliseconds(200)).refusal,
            ProposalRefusal::TooFewSpots);
  // A single spot with a flag set is enough to refuse the whole proposal, and the flagged count is
  // reported.
  spots.add(now, SpotMeasurement{100.0, 200.0, 3.0, 1.0, {false, true, false}});
  const ProposalResult flagged = centreFromRecentSpots(spots, now);
  EXPECT_EQ(flagged.refusal, ProposalRefusal::FlaggedSpots);
  EXPECT_EQ(flagged.flagged, 1);
  EXPECT_EQ(centreFromRecentSpots(RecentSpots{}, now).refusal, ProposalRefusal::TooFewSpots);
}

// Language 0 gives the simplified Chinese text and language 2 the English one. The centre is
// printed without trailing zeros. After a successful read there is no notice.
TEST(CalibrationText, AMissingCalibrationIsSaidWithTheCentreUsed) {
  EXPECT_EQ(calibrationMissingNotice(FocusFileReading::Missing, {}, 0),
            "未找到标定文件 focus.txt，中心为 (0, 0)");
  EXPECT_EQ(calibrationMissingNotice(FocusFileReading::Missing, {}, 2),
            "Calibration file focus.txt not found, the centre is (0, 0)");
  EXPECT_EQ(calibrationMissingNotice(FocusFileReading::Incomplete, {652.5f, 0.0f}, 0),
            "标定文件 focus.txt 无法读取，中心为 (652.5, 0)");
  EXPECT_EQ(calibrationMissingNotice(FocusFileReading::Read, {}, 0), "");
}

// Each entry of the three tables must have all three columns, and a failure prints them all.
TEST(Texts, EveryTextHasAllThreeLanguages) {
  for (const auto& table : {calibrationTexts(), measurementTexts(), keyHelpTexts()})
    for (const TextColumns& text : table)
      EXPECT_TRUE(text.complete()) << "'" << text.simplified << "' / '" << text.traditional << "' / '"
                                   << text.english << "'";
}
