#include "measure/second_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "local_moment.h"

namespace {

using std::chrono::milliseconds;

constexpr OverlayCenter center{100.0f, 200.0f};

// A row `ms` after 15:43:20.000 local time with the spot at (x, y), or none.
MeasurementLogRow rowAt(int ms, std::optional<cv::Point2d> at, double hfd = 4.0) {
  MeasurementLogRow row;
  row.time = localMoment() - milliseconds(123) + milliseconds(ms);
  row.frame = ms;
  if (at) row.spot = SpotMeasurement{at->x, at->y, hfd, 10.0, {}};
  row.center = center;
  return row;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line.substr(0, line.size() - 1));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (line.size() > 1 && line[line.size() - 2] == ',') fields.emplace_back();
  return fields;
}

// Every line the rows give, the last second's at the end.
std::vector<std::string> linesOf(const std::vector<MeasurementLogRow>& rows) {
  SecondSummaries summaries;
  std::vector<std::string> lines;
  for (const MeasurementLogRow& row : rows)
    if (std::string line = summaries.add(row); !line.empty()) lines.push_back(line);
  if (std::string last = summaries.finish(); !last.empty()) lines.push_back(last);
  return lines;
}

}  // namespace

TEST(SecondSummary, HeaderNamesTheMeanAndSpreadOfEveryFigure) {
  EXPECT_EQ(
      secondSummaryHeader(),
      "time,count,x_mean,x_sd,y_mean,y_sd,distance_mean,distance_sd,hfd_mean,hfd_sd,dx_um_mean,dx_um_sd,"
      "dy_um_mean,dy_um_sd,distance_um_mean,distance_um_sd,hfd_um_mean,hfd_um_sd,dx_arcsec_mean,dx_arcsec_sd,"
      "dy_arcsec_mean,dy_arcsec_sd,distance_arcsec_mean,distance_arcsec_sd\n");
}

// Worked by hand: x 103, 104, 108 (offsets 3, 4, 8 from the centre along x)
// have the mean 105 and the sample deviation sqrt((4 + 1 + 9) / 2) = 2.646.
TEST(SecondSummary, GivesEachSecondItsCountMeanAndDeviation) {
  const std::vector<std::string> lines = linesOf({
      rowAt(0, cv::Point2d{103, 200}, 3.0),
      rowAt(400, std::nullopt),  // a gap counts no spot
      rowAt(500, cv::Point2d{104, 200}, 4.0),
      rowAt(999, cv::Point2d{108, 200}, 8.0),
      // The next second: one spot, so no deviation.
      rowAt(1000, cv::Point2d{100, 230}, 5.0),
      // Two seconds without a row, then a second whose only row has no spot.
      rowAt(3500, std::nullopt),
  });
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> first = fieldsOf(lines[0]);
  ASSERT_EQ(first.size(), 24u) << lines[0];
  EXPECT_EQ(first[0].substr(0, 23), "2026-12-11T15:43:20.000");
  EXPECT_EQ(first[1], "3");
  EXPECT_EQ(first[2], "105.000");
  EXPECT_EQ(first[3], "2.646");
  EXPECT_EQ(first[4], "200.000");
  EXPECT_EQ(first[5], "0.000");
  EXPECT_EQ(first[6], "5.000");  // the distances are the x offsets
  EXPECT_EQ(first[8], "5.000");
  EXPECT_EQ(first[9], "2.646");
  for (std::size_t i = 10; i < first.size(); ++i) EXPECT_EQ(first[i], "") << "no instrument, column " << i;

  const std::vector<std::string> second = fieldsOf(lines[1]);
  EXPECT_EQ(second[0].substr(0, 23), "2026-12-11T15:43:21.000");
  EXPECT_EQ(second[1], "1");
  EXPECT_EQ(second[6], "30.000");
  EXPECT_EQ(second[7], "") << "one value has no deviation";

  const std::vector<std::string> empty = fieldsOf(lines[2]);
  EXPECT_EQ(empty[0].substr(0, 23), "2026-12-11T15:43:23.000");
  EXPECT_EQ(empty[1], "0");
  EXPECT_EQ(empty.size(), 24u);
  EXPECT_EQ(empty[2], "");
}

// With a 2 µm pitch, offsets of 3 and 5 px are 6 and 10 µm: mean 8,
// deviation 2.828. Behind 1000 mm they are atan(6e-6) and atan(10e-6):
// 1.2376″ and 2.0626″, their mean 1.6501″.
TEST(SecondSummary, AddsTheFiguresInMicrometresAndArcSeconds) {
  std::vector<MeasurementLogRow> rows = {rowAt(100, cv::Point2d{103, 200}),
                                         rowAt(200, cv::Point2d{105, 200})};
  for (MeasurementLogRow& row : rows) row.instrument = {2.0, 1.0, 1000.0, false};
  const std::vector<std::string> lines = linesOf(rows);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::string> fields = fieldsOf(lines[0]);
  EXPECT_EQ(fields[10], "8.0000");  // dx_um
  EXPECT_EQ(fields[11], "2.8284");
  EXPECT_EQ(fields[12], "0.0000");  // dy_um
  EXPECT_EQ(fields[16], "8.0000");  // hfd_um: 4 px
  EXPECT_EQ(fields[18], "1.6501");  // dx_arcsec
  EXPECT_EQ(fields[22], "1.6501");  // distance_arcsec
  EXPECT_TRUE(linesOf({}).empty());
}
