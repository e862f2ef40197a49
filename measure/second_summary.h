#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "measure/measurement_log.h"
#include "measure/running_stats.h"

// The per-second log: for each second of local time that had a live
// measurement, one row with the second's start, the count of spots measured
// in it and the mean and standard deviation of x, y, the distance from the
// overlay centre and the half-flux diameter, then of the offset and
// diameter in micrometres and the offset in arc seconds where the
// instrument gives them. A night's drift in 28,800 rows instead of a
// million.

// "time,count,x_mean,x_sd,...,distance_arcsec_mean,distance_arcsec_sd" and a line end.
std::string secondSummaryHeader();

// Gathers the log's rows into seconds, in the order they come (each row's
// time at or after the one before).
class SecondSummaries {
 public:
  // Takes a row; returns the line of the second it closes, or "" while the
  // second goes on.
  std::string add(const MeasurementLogRow& row);
  // The line of the second under way, "" when there is none; the log ends.
  std::string finish();

  // The figures of a second, in the order of the header after the count.
  enum Figure {
    X,
    Y,
    Distance,
    Diameter,
    DxUm,
    DyUm,
    DistanceUm,
    DiameterUm,
    DxArcsec,
    DyArcsec,
    DistanceArcsec,
    FigureCount
  };

 private:
  std::string line() const;

  std::optional<std::chrono::system_clock::time_point> second_;  // the start of the one under way
  long spots_ = 0;
  RunningStats figures_[FigureCount];
};
