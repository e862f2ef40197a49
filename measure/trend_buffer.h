#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "measure/instrument_units.h"
#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// One live measurement in the trend.
struct TrendSample {
  std::chrono::steady_clock::time_point time;
  bool spotFound = false;         // false: a gap in both lines
  double distance = 0.0;          // of the centroid from the overlay centre
  double halfFluxDiameter = 0.0;  // both in the buffer's unit
};

// A line's figures: the latest value (none while the spot is missing) and
// the smallest over the samples kept.
struct TrendFigures {
  std::optional<double> current;
  std::optional<double> best;
};

// The spot's distance from the overlay centre and its half-flux diameter
// over the last `span`, for a graph of how an adjustment is going: smaller
// is better for both.
class TrendBuffer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds span{30};

  // Adds the measurement at `time` (the latest so far) and forgets samples
  // more than `span` older; no spot makes a gap.
  void add(Clock::time_point time, const std::optional<SpotMeasurement>& spot, OverlayCenter center);
  void clear() { samples_.clear(); }
  // The unit the samples are kept in: the instrument's preferred one (frame
  // pixels without settings). A change of unit starts the buffer afresh.
  void setInstrument(const InstrumentSettings& instrument);
  FigureUnit unit() const { return unit_; }

  // Oldest first.
  const std::deque<TrendSample>& samples() const { return samples_; }
  TrendFigures distance() const { return figures(&TrendSample::distance); }
  TrendFigures halfFluxDiameter() const { return figures(&TrendSample::halfFluxDiameter); }

 private:
  TrendFigures figures(double TrendSample::*value) const;

  std::deque<TrendSample> samples_;
  InstrumentSettings instrument_;
  FigureUnit unit_ = FigureUnit::Pixel;
};
