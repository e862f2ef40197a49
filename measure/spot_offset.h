#pragma once

#include <cmath>

#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// Where the spot lies from the overlay centre, in frame pixels.
struct SpotOffset {
  double dx = 0.0;
  double dy = 0.0;
  double distance = 0.0;
};

inline SpotOffset spotOffset(const SpotMeasurement& spot, OverlayCenter center) {
  const double dx = spot.x - static_cast<double>(center.cx);
  const double dy = spot.y - static_cast<double>(center.cy);
  return {dx, dy, std::hypot(dx, dy)};
}
