#include "measure/trend_graph.h"

#include <algorithm>
#include <cmath>

double roundScaleTop(double largest) {
  if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
  const double decade = std::pow(10.0, std::floor(std::log10(largest)));
  // Steps close enough that the line takes at least two thirds of the height.
  for (const double step : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0})
    // The tolerance keeps a largest value of exactly a step on that step.
    if (largest <= step * decade * (1.0 + 1e-12)) return step * decade;
  return 10.0 * decade;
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
