#pragma once

#include <span>
#include <string>
#include <vector>

#include "measure/circle_fit.h"
#include "measure/instrument_units.h"
#include "measure/spot_measurement.h"
#include "measure/text_columns.h"
#include "measure/trend_buffer.h"
#include "overlay/draw_overlay.h"

// How figures are written: in pixels and in the units the instrument's
// settings give, in the language of `language` (0 simplified Chinese, 1
// traditional Chinese, 2 English).
struct FigureStyle {
  InstrumentSettings instrument;
  int language = 0;
};

// The lines of the measurement box: the spot's offset from the overlay
// centre in frame pixels (dx, dy and the distance), its half-flux diameter,
// sharpness and signal-to-noise ratio; under them the offset and the
// diameter in micrometres and the offset in arc seconds, where the
// instrument gives them; a warning for each of its flags, or why there is no
// spot; last the presented frames per second. Numbers are written the same
// way whatever the locale.
std::vector<std::string> measurementLines(const SpotResult& measured, OverlayCenter center,
                                          double framesPerSecond, const FigureStyle& style = {});

// The run-out lines of the box, under the measurement's: the circle's
// radius, its centre's offset from the overlay centre, the RMS of the
// points' distances from it with their number, and the arc they cover, with
// a warning below a quarter turn; then the radius, offset and RMS in the
// instrument's units. Without a circle, why not, with the number of points
// collected.
std::vector<std::string> runoutLines(const CircleFitResult& runout, std::size_t trackPoints,
                                     OverlayCenter center, const FigureStyle& style = {});

// Below this arc the radius is not to be trusted.
inline constexpr double shortestTrustedArcDegrees = 90.0;

enum class TrendQuantity { Distance, HalfFluxDiameter };

// What is written beside a line of the trend: its name, its scale and its
// current and best values, all in `unit`.
std::string trendLabel(TrendQuantity quantity, const TrendFigures& figures, double scaleTop,
                       FigureUnit unit = FigureUnit::Pixel, int language = 0);

// The span the trend shows: "30 秒", "10 分钟", "2 小时".
std::string trendSpanLabel(TrendSpan span, int language = 0);

// "px", "µm" or "″".
std::string_view unitSymbol(FigureUnit unit);

// The short notices over the picture after a snapshot.
std::string snapshotSavedNotice(const std::string& picturePath, int language = 0);
std::string snapshotFailedNotice(const std::string& reason, int language = 0);
std::string snapshotBusyNotice(int language = 0);

// The notices of the measurement log.
std::string logStartedNotice(const std::string& path, int language = 0);
std::string logStoppedNotice(const std::string& path, int language = 0);
std::string logFailedNotice(const std::string& reason, int language = 0);

// Every text of the box, the trend and the notices, for a check that no
// translation is missing.
std::span<const TextColumns> measurementTexts();
