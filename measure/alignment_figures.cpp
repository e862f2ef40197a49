/*
 * Feeds each live measurement to the run-out track, the trend and the recent spots, and steps the
 * trend's span through its cycle.
 */
#include "measure/alignment_figures.h"

void AlignmentFigures::add(const SpotResult& measured, OverlayCenter center, Clock::time_point time) {
  // The circle is refit only when the track takes the spot.
  if (runoutCollecting_ && measured.spot && track_.add(*measured.spot)) runout_ = track_.fit();
  if (trendSpan_) trend_.add(time, measured.spot, center);
  recentSpots_.add(time, measured.spot);
}

void AlignmentFigures::clearRunout() {
  track_.clear();
  runout_ = track_.fit();
}

void AlignmentFigures::setTrendShown(bool shown) {
  // Clearing only on the switch from hidden to shown keeps the trend when it is shown again while
  // already on.
  if (shown && !trendSpan_) trend_.clear();
  if (!shown)
    trendSpan_.reset();
  else if (!trendSpan_)
    trendSpan_ = TrendSpan::Seconds30;
}

void AlignmentFigures::stepTrend() {
  if (!trendSpan_) {
    setTrendShown(true);
    return;
  }
  switch (*trendSpan_) {
    case TrendSpan::Seconds30: trendSpan_ = TrendSpan::Minutes10; break;
    case TrendSpan::Minutes10: trendSpan_ = TrendSpan::Hours2; break;
    // Stepping past two hours hides the trend without clearing it.
    case TrendSpan::Hours2: trendSpan_.reset(); break;
  }
}
