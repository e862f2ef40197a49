#pragma once

#include <chrono>
#include <optional>

#include "measure/circle_fit.h"
#include "measure/recent_spots.h"
#include "measure/runout_track.h"
#include "measure/spot_measurement.h"
#include "measure/trend_buffer.h"
#include "overlay/draw_overlay.h"

// What the alignment instrument makes of the live measurements beyond the
// latest spot: the run-out track and its circle while collecting, and the
// trend while it is shown. Fed every live measurement and read for drawing
// and for the box, by one thread at a time. Feeding refits the circle (well
// under a tenth of a millisecond for a full track), so it belongs on the
// measuring thread or in the loop's wait rather than in the pass.
class AlignmentFigures {
 public:
  using Clock = std::chrono::steady_clock;

  void add(const SpotResult& measured, OverlayCenter center, Clock::time_point time);

  // Collecting again goes on with the track as it was; clearRunout() empties it.
  void setRunoutCollecting(bool on) { runoutCollecting_ = on; }
  bool runoutCollecting() const { return runoutCollecting_; }
  void clearRunout();
  // The trend starts afresh each time it is shown (at 30 s); stepping on
  // goes to 10 minutes, 2 hours and off, and keeps what was collected.
  void setTrendShown(bool shown);
  void stepTrend();
  bool trendShown() const { return trendSpan_.has_value(); }
  std::optional<TrendSpan> trendSpan() const { return trendSpan_; }

  const RunoutTrack& runoutTrack() const { return track_; }
  // The circle of the track as it is.
  const CircleFitResult& runout() const { return runout_; }
  const TrendBuffer& trend() const { return trend_; }
  // The trend's unit follows the instrument's settings.
  void setInstrument(const InstrumentSettings& instrument) { trend_.setInstrument(instrument); }
  // The last second's spots, kept whatever else is on.
  const RecentSpots& recentSpots() const { return recentSpots_; }

 private:
  bool runoutCollecting_ = false;
  std::optional<TrendSpan> trendSpan_;
  RunoutTrack track_;
  CircleFitResult runout_;
  TrendBuffer trend_;
  RecentSpots recentSpots_;
};
