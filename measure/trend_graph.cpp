/*
 * Turns the trend buffer's samples or per-second summaries into graph lines measured in fractions
 * of the graph's width and height. Both plotters first find the largest value in the span and
 * round it up with roundScaleTop, then walk the data oldest first, starting a new run wherever the
 * line breaks. plotTrend gives one point per sample; plotTrendSeconds merges the seconds that fall
 * into one column into a single point with a mean and a band.
 */
#include "measure/trend_graph.h"

#include <algorithm>
#include <cmath>

double roundScaleTop(double largest) {
  // Zero, negative, NaN and infinite values all give a scale of 1.
  if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
  // Example: 0.37 gives a decade of 0.1; 0.37 is above 0.3 but not 0.4, so the top is 0.4.
  const double decade = std::pow(10.0, std::floor(std::log10(largest)));
  // Steps close enough that the line takes at least two thirds of the height.
  for (const double step : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0})
    // The tolerance keeps a largest value of exactly a step on that step.
    if (largest <= step * decade * (1.0 + 1e-12)) return step * decade;
  // Values above 8 times their decade, such as 9.5, go to the next power of ten, 10.
  return 10.0 * decade;
}

TrendBandPlot plotTrendSeconds(const std::deque<TrendSecond>& seconds, RunningStats TrendSecond::*line,
                               TrendBuffer::Clock::time_point now, std::chrono::seconds span, int columns) {
  using Seconds = std::chrono::duration<double>;
  const TrendBuffer::Clock::time_point start = now - span;
  const auto shown = [&](const TrendSecond& second) { return second.start >= start && second.start <= now; };

  TrendBandPlot plot;
  double largest = 0.0;
  for (const TrendSecond& second : seconds)
    if (shown(second) && (second.*line).count > 0) largest = std::max(largest, (second.*line).largest);
  plot.scaleTop = roundScaleTop(largest);
  // At least one column, so a zero or negative count still yields points.
  const double columnCount = std::max(1, columns);
  const auto fraction = [&](double value) { return std::clamp(value / plot.scaleTop, 0.0, 1.0); };

  // The column being filled, and the seconds it has taken so far.
  RunningStats column;
  double columnIndex = -1.0;
  double columnX = 0.0;
  // Appends to the last run, so a run must exist; the calls below check plot.runs first.
  const auto closeColumn = [&] {
    if (column.count > 0)
      plot.runs.back().push_back(
          {columnX, fraction(column.mean), fraction(column.least), fraction(column.largest)});
    column = {};
  };
  const TrendSecond* previous = nullptr;
  for (const TrendSecond& second : seconds) {
    if (!shown(second)) continue;
    const RunningStats& stats = second.*line;
    // Second starts lie on a whole-second grid, so 1.5 s admits the adjacent second and rejects
    // one with a missing second between.
    const bool joined = previous != nullptr && (previous->*line).count > 0 &&
                        second.start - previous->start <= std::chrono::milliseconds(1500);
    // Set before the empty check, so a second without a spot breaks the line at the next second.
    previous = &second;
    if (stats.count == 0) continue;
    const double x = Seconds(second.start - start) / Seconds(span);
    // Example: with 120 columns over 600 s, seconds at 10 s and 14 s give 2.0 and 2.8, both floor
    // to column 2 and merge.
    const double index = std::floor(x * columnCount);
    if (!joined) {
      if (!plot.runs.empty()) closeColumn();
      plot.runs.emplace_back();
    } else if (index != columnIndex) {
      closeColumn();
    }
    // The merged point sits at the x of its column's first second.
    if (column.count == 0) columnX = x;
    columnIndex = index;
    column.merge(stats);
  }
  if (!plot.runs.empty()) closeColumn();
  return plot;
}

TrendPlot plotTrend(const std::deque<TrendSample>& samples, double TrendSample::*value,
                    TrendBuffer::Clock::time_point now) {
  using Seconds = std::chrono::duration<double>;
  const TrendBuffer::Clock::time_point start = now - TrendBuffer::span;
  const auto shown = [&](const TrendSample& sample) { return sample.time >= start && sample.time <= now; };

  TrendPlot plot;
  double largest = 0.0;
  for (const TrendSample& sample : samples)
    if (sample.spotFound && shown(sample)) largest = std::max(largest, sample.*value);
  plot.scaleTop = roundScaleTop(largest);

  const TrendSample* previous = nullptr;
  for (const TrendSample& sample : samples) {
    if (!shown(sample)) continue;
    const bool joined =
        previous != nullptr && previous->spotFound && sample.time - previous->time <= longestJoinedPause;
    previous = &sample;
    if (!sample.spotFound) continue;
    if (!joined) plot.runs.emplace_back();
    plot.runs.back().emplace_back(Seconds(sample.time - start) / Seconds(TrendBuffer::span),
                                  std::clamp(sample.*value / plot.scaleTop, 0.0, 1.0));
  }
  return plot;
}
