#include "measure/trend_buffer.h"

#include <algorithm>

#include "measure/spot_offset.h"

void TrendBuffer::add(Clock::time_point time, const std::optional<SpotMeasurement>& spot,
                      OverlayCenter center) {
  TrendSample sample{time};
  if (spot) {
    sample.spotFound = true;
    sample.distance = *inUnit(spotOffset(*spot, center).distance, unit_, instrument_);
    sample.halfFluxDiameter = *inUnit(spot->halfFluxDiameter, unit_, instrument_);
  }
  samples_.push_back(sample);
  while (samples_.front().time < time - span) samples_.pop_front();
}

void TrendBuffer::setInstrument(const InstrumentSettings& instrument) {
  if (instrument == instrument_) return;
  instrument_ = instrument;
  unit_ = preferredUnit(instrument);
  // Samples of the old settings would not compare with the new ones.
  samples_.clear();
}

TrendFigures TrendBuffer::figures(double TrendSample::*value) const {
  TrendFigures figures;
  if (!samples_.empty() && samples_.back().spotFound) figures.current = samples_.back().*value;
  for (const TrendSample& sample : samples_)
    if (sample.spotFound) figures.best = std::min(figures.best.value_or(sample.*value), sample.*value);
  return figures;
}
