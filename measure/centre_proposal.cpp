/*
 * Turns a fitted run-out circle, or the centroids of the last second, into a centre to offer for
 * confirmation, or into a refusal that says why none is offered. Each function fills one
 * ProposalResult, and it sets the proposal only once every check has passed; otherwise it sets the
 * refusal and the figures behind it.
 */
#include "measure/centre_proposal.h"

ProposalResult centreFromRunout(const CircleFitResult& runout) {
  ProposalResult result;
  if (!runout.circle) {
    result.refusal = ProposalRefusal::NoCircle;
    return result;
  }
  const CircleFit& circle = *runout.circle;
  if (circle.arcDegrees < shortestCalibrationArcDegrees) {
    result.refusal = ProposalRefusal::ShortArc;
    result.arcDegrees = circle.arcDegrees;
    return result;
  }
  result.proposal = CentreProposal{CentreProposal::Source::RunoutCircle, circle.center, circle.rmsResidual,
                                   circle.pointCount, circle.arcDegrees};
  return result;
}

ProposalResult centreFromRecentSpots(const RecentSpots& spots, RecentSpots::Clock::time_point now) {
  ProposalResult result;
  const std::optional<RecentSpots::Mean> mean = spots.mean(now);
  result.spots = mean ? mean->count : 0;
  result.flagged = mean ? mean->flagged : 0;
  // Flags are checked before the count, so a second with 12 spots, one of them flagged, is refused
  // as FlaggedSpots. With no mean, both counts are 0, and the result is TooFewSpots.
  if (result.flagged > 0) {
    result.refusal = ProposalRefusal::FlaggedSpots;
    return result;
  }
  if (result.spots < fewestSpotsForMean) {
    result.refusal = ProposalRefusal::TooFewSpots;
    return result;
  }
  // Dereferencing mean is sound here because spots can only reach fewestSpotsForMean when a mean
  // was returned.
  result.proposal = CentreProposal{CentreProposal::Source::SpotMean, mean->centroid, mean->standardDeviation,
                                   mean->count, 0.0};
  return result;
}
