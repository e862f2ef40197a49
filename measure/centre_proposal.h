#pragma once

#include <opencv2/core/types.hpp>
#include <optional>

#include "measure/circle_fit.h"
#include "measure/recent_spots.h"

// A new optical centre found from the spot, offered to the user to confirm.
struct CentreProposal {
  enum class Source { RunoutCircle, SpotMean };
  Source source = Source::RunoutCircle;
  cv::Point2d centre;
  // Of the circle: its RMS residual, points and arc. Of the mean: the
  // spread of the centroids about it and their number; no arc.
  double spread = 0.0;
  int count = 0;
  double arcDegrees = 0.0;
};

// Why no centre is offered.
enum class ProposalRefusal {
  NoCircle,      // no run-out circle fitted
  ShortArc,      // a circle, over less than shortestCalibrationArcDegrees
  TooFewSpots,   // fewer than fewestSpotsForMean in the last second
  FlaggedSpots,  // some of them flagged
};

struct ProposalResult {
  std::optional<CentreProposal> proposal;
  ProposalRefusal refusal = ProposalRefusal::NoCircle;  // when there is none
  double arcDegrees = 0.0;                              // with ShortArc: the arc there is
  int spots = 0;  // with TooFewSpots and FlaggedSpots: how many, and how many flagged
  int flagged = 0;
};

// Half a turn at least: a continuous turn, or three or more stops of a
// stepwise one. Below it the centre moves with the noise of the points.
inline constexpr double shortestCalibrationArcDegrees = 180.0;
inline constexpr int fewestSpotsForMean = 10;

// The rotation axis on the sensor: the run-out circle's centre.
ProposalResult centreFromRunout(const CircleFitResult& runout);
// The mean of the last second's centroids, none of them flagged.
ProposalResult centreFromRecentSpots(const RecentSpots& spots, RecentSpots::Clock::time_point now);
