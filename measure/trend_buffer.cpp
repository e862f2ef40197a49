#include "measure/trend_buffer.h"

#include <algorithm>

#include "measure/spot_offset.h"

void TrendBuffer::add(Clock::time_point time, const std::optional<SpotMeasurement>& spot,
                      OverlayCenter center) {
  TrendSample sample{time};
  if (spot) {
    sample.spotFound = true;
    sample.distance = spotOffset(*spot, center).distance;
    sample.halfFluxDiameter = spot->halfFluxDiameter;
  }
  samples_.push_back(sample);
  while (samples_.front().time < time - span) samples_.pop_front();
}

TrendFigures TrendBuffer::figures(double TrendSample::*value) const {
  TrendFigures figures;
  if (!samples_.empty() && samples_.back().spotFound) figures.current = samples_.back().*value;
  for (const TrendSample& sample : samples_)
    if (sample.spotFound) figures.best = std::min(figures.best.value_or(sample.*value), sample.*value);
  return figures;
}
