#pragma once

#include <cmath>

#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// Where the spot (or another point) lies from the overlay centre, in frame pixels.
struct SpotOffset {
  double dx = 0.0;
  double dy = 0.0;
  double distance = 0.0;
};

inline SpotOffset offsetFromCenter(double x, double y, OverlayCenter center) {
  const double dx = x - static_cast<double>(center.cx);
  const double dy = y - static_cast<double>(center.cy);
  return {dx, dy, std::hypot(dx, dy)};
}

inline SpotOffset spotOffset(const SpotMeasurement& spot, OverlayCenter center) {
  return offsetFromCenter(spot.x, spot.y, center);
}
