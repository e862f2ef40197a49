#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "measure/instrument_units.h"
#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// One live measurement, as a row of the measurement log.
struct MeasurementLogRow {
  std::chrono::system_clock::time_point time;
  std::int64_t frame = 0;  // the frame loop's pass count
  std::optional<SpotMeasurement> spot;
  OverlayCenter center;           // the offsets are measured from
  InstrumentSettings instrument;  // for the figures in micrometres and arc seconds
};

// "time,frame,x,y,dx,dy,distance,hfd,sharpness,saturated,near_edge,low_signal",
// then "dx_um,dy_um,distance_um,hfd_um,dx_arcsec,dy_arcsec,distance_arcsec"
// and last "snr", each added after the ones before, so readers of the first
// columns go on working; a line end.
std::string measurementLogHeader();

// The row as a CSV line with its line end: the time in ISO 8601 with
// milliseconds, numbers with a decimal point whatever the locale, the flags
// as 0 or 1; the figures in micrometres and arc seconds are empty where the
// instrument does not give them. Without a spot, only the time and the
// frame are filled in.
std::string measurementLogLine(const MeasurementLogRow& row);
