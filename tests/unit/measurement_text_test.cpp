/*
 * Checks the overlay lines for the runout circle and the labels of trend lines, both measured from
 * the overlay centre.
 */
#include "measure/measurement_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fit with the given centre, radius and arc, with 240 points and a fixed 0.123 field, and no
// NoCircleReason.
CircleFitResult circle(double x, double y, double radius, double arcDegrees) {
  return {CircleFit{{x, y}, radius, 0.123, 240, arcDegrees}, {}};
}

}  // namespace

// The circle at (1923, 1076) against the centre (1920, 1080) gives dx +3, dy -4 and distance 5.
// The residual 0.123 is shown as 0.12. 359.6° is rounded to 360°. 90° is enough, while 89.4° shows
// as 89° with an extra warning line. Without a circle there is a single line naming the reason,
// along with the point count.
TEST(MeasurementText, GivesTheRunoutCircleFromTheOverlayCentreOrWhyThereIsNone) {
  const OverlayCenter center{1920.0f, 1080.0f};
  const std::vector<std::string> figures = {"跳动半径 41.50 px", "转轴偏移 dx +3.00  dy -4.00  距离 5.00 px",
                                            "残差 RMS 0.12 px  240 点"};
  struct Case {
    std::string name;
    CircleFitResult runout;
    std::size_t points;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a full turn",
       circle(1923.0, 1076.0, 41.5, 359.6),
       240,
       {figures[0], figures[1], figures[2], "转动角度 360°"}},
      {"a quarter turn",
       circle(1923.0, 1076.0, 41.5, 90.0),
       240,
       {figures[0], figures[1], figures[2], "转动角度 90°"}},
      {"less than a quarter turn",
       circle(1923.0, 1076.0, 41.5, 89.4),
       240,
       {figures[0], figures[1], figures[2], "转动角度 89°", "转动角度不足"}},
      {"nothing yet", {std::nullopt, NoCircleReason::TooFewPoints}, 0, {"跳动采集中 0 点"}},
      {"too few points", {std::nullopt, NoCircleReason::TooFewPoints}, 4, {"跳动采集中 4 点"}},
      {"a spot that stays put", {std::nullopt, NoCircleReason::Coincident}, 12, {"跳动：光斑未移动 12 点"}},
      {"points on a line", {std::nullopt, NoCircleReason::Collinear}, 12, {"跳动：各点在一条直线上 12 点"}},
  };
  for (const Case& c : cases) EXPECT_EQ(runoutLines(c.runout, c.points, center), c.lines) << c.name;
}

// The scale's upper end is printed without trailing zeros (20, 0.015, 1), while the current and
// best values get two decimals. An absent value shows as an em dash.
TEST(MeasurementText, LabelsATrendLineWithItsScaleAndItsCurrentAndBestValues) {
  EXPECT_EQ(trendLabel(TrendQuantity::Distance, {12.345, 3.2}, 20.0), "距离 0–20 px  当前 12.35  最佳 3.20");
  EXPECT_EQ(trendLabel(TrendQuantity::HalfFluxDiameter, {std::nullopt, 4.0}, 0.015),
            "半通量直径 0–0.015 px  当前 —  最佳 4.00");
  EXPECT_EQ(trendLabel(TrendQuantity::Distance, {}, 1.0), "距离 0–1 px  当前 —  最佳 —");
}
