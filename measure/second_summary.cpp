/*
 * Folds log rows into one CSV line per whole second. add collects each row's figures into
 * RunningStats. When a row falls in a new second, add returns the previous second's line and
 * starts afresh. finish returns the line of the second still open. Rows must come in time order,
 * because any change of second closes the current one.
 */
#include "measure/second_summary.h"

#include "measure/instrument_units.h"
#include "measure/local_time.h"
#include "measure/number_text.h"
#include "measure/spot_offset.h"

namespace {

// As the per-frame log: a thousandth of a pixel, four decimals of the units.
constexpr int pixelDecimals = 3;
constexpr int physicalDecimals = 4;

// Indexed by Figure, so this order must match the enumerators'; the header and every line walk the
// figures in this same order.
constexpr const char* figureNames[SecondSummaries::FigureCount] = {
    "x",           "y",      "distance",  "hfd",       "dx_um",          "dy_um",
    "distance_um", "hfd_um", "dx_arcsec", "dy_arcsec", "distance_arcsec"};

}  // namespace

std::string secondSummaryHeader() {
  std::string header = "time,count";
  for (const char* name : figureNames) header += std::string(",") + name + "_mean," + name + "_sd";
  return header + "\n";
}

std::string SecondSummaries::add(const MeasurementLogRow& row) {
  const auto second = std::chrono::floor<std::chrono::seconds>(row.time);
  std::string closed;
  if (second_ && *second_ != second) {
    closed = line();
    *this = SecondSummaries();
  }
  second_ = second;
  // A row without a spot still opens its second. A second with only such rows gives a line with
  // count 0 and empty figures.
  if (!row.spot) return closed;
  ++spots_;
  const SpotMeasurement& spot = *row.spot;
  const SpotOffset offset = spotOffset(spot, row.center);
  // A figure the instrument does not give arrives as nullopt and is skipped, so its columns stay
  // empty.
  const auto take = [this](Figure figure, const std::optional<double>& value) {
    if (value) figures_[figure].add(*value);
  };
  take(X, spot.x);
  take(Y, spot.y);
  take(Distance, offset.distance);
  take(Diameter, spot.halfFluxDiameter);
  take(DxUm, micrometres(offset.dx, row.instrument));
  take(DyUm, micrometres(offset.dy, row.instrument));
  take(DistanceUm, micrometres(offset.distance, row.instrument));
  take(DiameterUm, micrometres(spot.halfFluxDiameter, row.instrument));
  take(DxArcsec, arcSeconds(offset.dx, row.instrument));
  take(DyArcsec, arcSeconds(offset.dy, row.instrument));
  take(DistanceArcsec, arcSeconds(offset.distance, row.instrument));
  return closed;
}

std::string SecondSummaries::finish() {
  if (!second_) return {};
  std::string last = line();
  *this = SecondSummaries();
  return last;
}

std::string SecondSummaries::line() const {
  std::string text = isoLocalTime(*second_) + "," + std::to_string(spots_);
  for (int figure = 0; figure < FigureCount; ++figure) {
    const RunningStats& stats = figures_[figure];
    // Relies on X, Y, Distance and Diameter being the first four figures: they get three decimals,
    // and the rest get four.
    const int decimals = figure <= Diameter ? pixelDecimals : physicalDecimals;
    text += ",";
    if (stats.count > 0) text += fixedText(stats.mean, decimals);
    text += ",";
    // The sample deviation needs two values, so a second with a single spot leaves the sd columns
    // empty.
    if (const std::optional<double> deviation = stats.standardDeviation())
      text += fixedText(*deviation, decimals);
  }
  return text + "\n";
}
