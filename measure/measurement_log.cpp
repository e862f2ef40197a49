/*
 * Builds the CSV measurement log: a header, then one line per frame. Each line holds time and
 * frame, the pixel figures to fixed decimals, three flags as 0 or 1, micrometre and arc-second
 * figures that stay empty when the instrument settings lack them, and the signal-to-noise ratio.
 */
#include "measure/measurement_log.h"

#include "measure/local_time.h"
#include "measure/number_text.h"
#include "measure/spot_offset.h"

namespace {

// Hundredths of a pixel matter to a centroid; a thousandth is below its noise.
constexpr int pixelDecimals = 3;
constexpr int sharpnessDecimals = 2;
// Micrometres and arc seconds to the decimal a thousandth of a pixel
// reaches at the usual pitches.
constexpr int physicalDecimals = 4;
constexpr int snrDecimals = 1;

const char* flag(bool set) {
  return set ? "1" : "0";
}

}  // namespace

std::string measurementLogHeader() {
  return "time,frame,x,y,dx,dy,distance,hfd,sharpness,saturated,near_edge,low_signal,"
         "dx_um,dy_um,distance_um,hfd_um,dx_arcsec,dy_arcsec,distance_arcsec,snr\n";
}

std::string measurementLogLine(const MeasurementLogRow& row) {
  std::string line = isoLocalTime(row.time) + "," + std::to_string(row.frame);
  // A frame without a spot gets only commas after time and frame, so every remaining column stays
  // empty.
  if (!row.spot) return line + ",,,,,,,,,,,,,,,,,,\n";
  const SpotMeasurement& spot = *row.spot;
  const SpotOffset offset = spotOffset(spot, row.center);
  for (const double pixels : {spot.x, spot.y, offset.dx, offset.dy, offset.distance, spot.halfFluxDiameter})
    line += "," + fixedText(pixels, pixelDecimals);
  line += "," + fixedText(spot.sharpness, sharpnessDecimals);
  line += std::string(",") + flag(spot.flags.saturated) + "," + flag(spot.flags.nearEdge) + "," +
          flag(spot.flags.lowSignal);
  // The separating comma is always written, so a missing figure leaves an empty field instead of
  // shifting the later columns.
  const auto append = [&line](const std::optional<double>& figure, int decimals) {
    line += ",";
    if (figure) line += fixedText(*figure, decimals);
  };
  for (const double pixels : {offset.dx, offset.dy, offset.distance, spot.halfFluxDiameter})
    append(micrometres(pixels, row.instrument), physicalDecimals);
  for (const double pixels : {offset.dx, offset.dy, offset.distance})
    append(arcSeconds(pixels, row.instrument), physicalDecimals);
  // The signal-to-noise ratio goes last, with the newline, matching the snr column that ends the
  // header.
  line += "," + fixedText(spot.signalToNoise, snrDecimals) + "\n";
  return line;
}
