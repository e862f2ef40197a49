#pragma once

#include <chrono>
#include <deque>
#include <opencv2/core/types.hpp>
#include <vector>

#include "measure/trend_buffer.h"

// One line of the trend's graph, in fractions of the graph: x is the time,
// 0 at TrendBuffer::span before `now` and 1 at `now`; y is the value, 0 for
// 0 and 1 for scaleTop.
struct TrendPlot {
  double scaleTop = 1.0;
  // The line's unbroken runs, oldest first. A sample without a spot breaks
  // it, and so does a pause in the samples (the measurement switched off).
  std::vector<std::vector<cv::Point2d>> runs;
};

// Samples further apart than this are not joined.
inline constexpr std::chrono::milliseconds longestJoinedPause{500};

// The samples' `value` over the span up to `now`, on a scale from 0 to the
// round number at or above the largest value shown.
TrendPlot plotTrend(const std::deque<TrendSample>& samples, double TrendSample::*value,
                    TrendBuffer::Clock::time_point now);

// One line of a longer span, in fractions of the graph as above: the mean
// of each second, with the band from its least to its largest value. Where
// the graph has fewer columns than the span has seconds, the seconds of a
// column are taken together, so the points never outnumber the columns.
struct TrendBandPlot {
  struct Point {
    double x = 0.0;
    double mean = 0.0;
    double low = 0.0;
    double high = 0.0;
  };
  double scaleTop = 1.0;
  // Unbroken runs, oldest first: a second without a spot breaks the line,
  // and so does a second without any measurement.
  std::vector<std::vector<Point>> runs;
};

// The seconds' `line` over `span` up to `now`, in at most `columns` points
// a run, on a scale from 0 to the round number at or above the largest
// value shown.
TrendBandPlot plotTrendSeconds(const std::deque<TrendSecond>& seconds, RunningStats TrendSecond::*line,
                               TrendBuffer::Clock::time_point now, std::chrono::seconds span, int columns);

// The smallest of 1, 1.5, 2, 3, 4, 5, 6 and 8 times a power of ten that is
// at least `largest`: a scale the eye reads at once. 1 for nothing above 0.
double roundScaleTop(double largest);
