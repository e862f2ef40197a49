#include "measure/alignment_figures.h"

void AlignmentFigures::add(const SpotResult& measured, OverlayCenter center, Clock::time_point time) {
  if (runoutCollecting_ && measured.spot && track_.add(*measured.spot)) runout_ = track_.fit();
  if (trendShown_) trend_.add(time, measured.spot, center);
  recentSpots_.add(time, measured.spot);
}

void AlignmentFigures::clearRunout() {
  track_.clear();
  runout_ = track_.fit();
}

void AlignmentFigures::setTrendShown(bool shown) {
  if (shown && !trendShown_) trend_.clear();
  trendShown_ = shown;
}
