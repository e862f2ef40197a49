#pragma once

#include <string>
#include <vector>

#include "measure/circle_fit.h"
#include "measure/spot_measurement.h"
#include "measure/trend_buffer.h"
#include "overlay/draw_overlay.h"

// The lines of the measurement box: the spot's offset from the overlay
// centre in frame pixels (dx, dy and the distance), its half-flux diameter,
// sharpness and signal-to-noise ratio and a warning for each of its flags,
// or why there is no spot; last the presented frames per second. Numbers
// are written the same way whatever the locale.
std::vector<std::string> measurementLines(const SpotResult& measured, OverlayCenter center,
                                          double framesPerSecond);

// The run-out lines of the box, under the measurement's: the circle's
// radius, its centre's offset from the overlay centre, the RMS of the
// points' distances from it with their number, and the arc they cover, with
// a warning below a quarter turn; or, without a circle, why not, with the
// number of points collected.
std::vector<std::string> runoutLines(const CircleFitResult& runout, std::size_t trackPoints,
                                     OverlayCenter center);

// Below this arc the radius is not to be trusted.
inline constexpr double shortestTrustedArcDegrees = 90.0;

enum class TrendQuantity { Distance, HalfFluxDiameter };

// What is written beside a line of the trend: its name, its scale and its
// current and best values.
std::string trendLabel(TrendQuantity quantity, const TrendFigures& figures, double scaleTop);

// The short notices over the picture after a snapshot.
std::string snapshotSavedNotice(const std::string& picturePath);
std::string snapshotFailedNotice(const std::string& reason);
std::string snapshotBusyNotice();

// The notices of the measurement log.
std::string logStartedNotice(const std::string& path);
std::string logStoppedNotice(const std::string& path);
std::string logFailedNotice(const std::string& reason);
