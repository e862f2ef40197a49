/*
 * Keeps the spot's distance from the overlay centre and its half-flux diameter in two windows: raw
 * samples for the last 30 s and per-second summaries for the last 2 hours. Both are stored already
 * converted to the instrument's preferred unit. add feeds and trims both windows by the newest
 * time, and setInstrument empties them when the settings change. distance and halfFluxDiameter
 * share figures, which picks a member of either window through member pointers.
 */
#include "measure/trend_buffer.h"

#include <algorithm>

#include "measure/spot_offset.h"

std::chrono::seconds spanLength(TrendSpan span) {
  switch (span) {
    case TrendSpan::Minutes10: return std::chrono::minutes(10);
    case TrendSpan::Hours2: return std::chrono::hours(2);
    case TrendSpan::Seconds30: break;
  }
  // Seconds30 falls through to the samples' own 30 s.
  return TrendBuffer::span;
}

void TrendBuffer::add(Clock::time_point time, const std::optional<SpotMeasurement>& spot,
                      OverlayCenter center) {
  TrendSample sample{time};
  if (spot) {
    sample.spotFound = true;
    // Converted on entry, so stored values carry the unit of the settings at that time.
    sample.distance = *inUnit(spotOffset(*spot, center).distance, unit_, instrument_);
    sample.halfFluxDiameter = *inUnit(spot->halfFluxDiameter, unit_, instrument_);
  }
  samples_.push_back(sample);
  while (samples_.front().time < time - span) samples_.pop_front();

  // Seconds count from the first sample, so each holds a whole second.
  if (seconds_.empty() || time - seconds_.back().start >= std::chrono::seconds(1)) {
    // Starts stay on a whole-second grid from the first second: with a start at 10.0 s and a
    // sample at 12.7 s, floor gives 2 s and the new second starts at 12.0 s, so no second starts
    // at 11.0 s and the graph sees a gap there.
    Clock::time_point start = time;
    if (!seconds_.empty()) {
      const auto whole = std::chrono::floor<std::chrono::seconds>(time - seconds_.back().start);
      start = seconds_.back().start + whole;
    }
    TrendSecond fresh;
    fresh.start = start;
    seconds_.push_back(fresh);
  }
  TrendSecond& second = seconds_.back();
  // Counted with or without a spot, so a second can have measurements yet empty statistics.
  ++second.measurements;
  if (spot) {
    second.distance.add(sample.distance);
    second.halfFluxDiameter.add(sample.halfFluxDiameter);
  }
  while (seconds_.front().start < time - secondsKept) seconds_.pop_front();
}

void TrendBuffer::clear() {
  samples_.clear();
  seconds_.clear();
}

void TrendBuffer::setInstrument(const InstrumentSettings& instrument) {
  if (instrument == instrument_) return;
  instrument_ = instrument;
  unit_ = preferredUnit(instrument);
  // Samples of the old settings would not compare with the new ones.
  clear();
}

TrendFigures TrendBuffer::distance(TrendSpan span, Clock::time_point now) const {
  return figures(&TrendSample::distance, &TrendSecond::distance, span, now);
}

TrendFigures TrendBuffer::halfFluxDiameter(TrendSpan span, Clock::time_point now) const {
  return figures(&TrendSample::halfFluxDiameter, &TrendSecond::halfFluxDiameter, span, now);
}

TrendFigures TrendBuffer::figures(double TrendSample::*value, RunningStats TrendSecond::*stats,
                                  TrendSpan span, Clock::time_point now) const {
  TrendFigures figures;
  // current stays empty when the newest sample has no spot, whatever came before.
  if (!samples_.empty() && samples_.back().spotFound) figures.current = samples_.back().*value;
  if (span == TrendSpan::Seconds30) {
    for (const TrendSample& sample : samples_)
      if (sample.spotFound) figures.best = std::min(figures.best.value_or(sample.*value), sample.*value);
    return figures;
  }
  const Clock::time_point from = now - spanLength(span);
  for (const TrendSecond& second : seconds_) {
    const RunningStats& line = second.*stats;
    // Only seconds with a spotted measurement have a mean to compare.
    if (line.count > 0 && second.start >= from)
      figures.best = std::min(figures.best.value_or(line.mean), line.mean);
  }
  return figures;
}
