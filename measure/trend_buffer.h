#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "measure/instrument_units.h"
#include "measure/running_stats.h"
#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// How much of the past the trend's graph shows: 30 s sample by sample, or
// the last 10 minutes or 2 hours second by second, for drift over a night.
enum class TrendSpan { Seconds30, Minutes10, Hours2 };
std::chrono::seconds spanLength(TrendSpan span);

// One live measurement in the trend.
struct TrendSample {
  std::chrono::steady_clock::time_point time;
  bool spotFound = false;         // false: a gap in both lines
  double distance = 0.0;          // of the centroid from the overlay centre
  double halfFluxDiameter = 0.0;  // both in the buffer's unit
};

// One second of the trend: its spots' distances and diameters, for the
// longer spans, which draw the mean of each second with the band from its
// least to its largest value.
struct TrendSecond {
  std::chrono::steady_clock::time_point start;
  int measurements = 0;  // with or without a spot
  RunningStats distance;
  RunningStats halfFluxDiameter;  // both in the buffer's unit
};

// A line's figures: the latest value (none while the spot is missing) and
// the smallest over the span: of the samples for 30 s, of the seconds'
// means for the longer spans.
struct TrendFigures {
  std::optional<double> current;
  std::optional<double> best;
};

// The spot's distance from the overlay centre and its half-flux diameter,
// for a graph of how an adjustment is going: smaller is better for both.
// The samples of the last 30 s are kept, and a summary of each second of
// the last 2 hours: 7,200 of them, well under a megabyte.
class TrendBuffer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds span{30};  // of the samples
  static constexpr std::chrono::seconds secondsKept{2 * 60 * 60};

  // Adds the measurement at `time` (the latest so far) and forgets what is
  // older than the buffer keeps; no spot makes a gap.
  void add(Clock::time_point time, const std::optional<SpotMeasurement>& spot, OverlayCenter center);
  void clear();
  // The unit the samples are kept in: the instrument's preferred one (frame
  // pixels without settings). A change of unit starts the buffer afresh.
  void setInstrument(const InstrumentSettings& instrument);
  FigureUnit unit() const { return unit_; }

  // Oldest first.
  const std::deque<TrendSample>& samples() const { return samples_; }
  const std::deque<TrendSecond>& seconds() const { return seconds_; }
  TrendFigures distance(TrendSpan span = TrendSpan::Seconds30, Clock::time_point now = {}) const;
  TrendFigures halfFluxDiameter(TrendSpan span = TrendSpan::Seconds30, Clock::time_point now = {}) const;

 private:
  TrendFigures figures(double TrendSample::*value, RunningStats TrendSecond::*stats, TrendSpan span,
                       Clock::time_point now) const;

  std::deque<TrendSample> samples_;
  std::deque<TrendSecond> seconds_;
  InstrumentSettings instrument_;
  FigureUnit unit_ = FigureUnit::Pixel;
};
