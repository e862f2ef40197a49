/*
 * Converts pixel distances on the sensor into micrometres in the object or arc seconds of beam
 * angle. Which settings are present decides the preferred unit. Each converter returns nullopt
 * when its settings are missing, so inUnit does too for a unit that is not available.
 */
#include "measure/instrument_units.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double arcSecondsPerRadian = 180.0 * 3600.0 / std::numbers::pi;
constexpr double micrometresPerMillimetre = 1000.0;

}  // namespace

bool givesMicrometres(const InstrumentSettings& settings) {
  return settings.pixelPitchUm.has_value();
}

bool givesArcSeconds(const InstrumentSettings& settings) {
  return settings.pixelPitchUm.has_value() && settings.focalLengthMm.has_value();
}

FigureUnit preferredUnit(const InstrumentSettings& settings) {
  if (givesArcSeconds(settings)) return FigureUnit::ArcSecond;
  if (givesMicrometres(settings)) return FigureUnit::Micrometre;
  return FigureUnit::Pixel;
}

std::optional<double> micrometres(double pixels, const InstrumentSettings& settings) {
  if (!givesMicrometres(settings)) return std::nullopt;
  // For example, 2 pixels at a 5 µm pitch and magnification 10 give 1 µm in the object.
  return pixels * *settings.pixelPitchUm / settings.magnification;
}

std::optional<double> arcSeconds(double pixels, const InstrumentSettings& settings) {
  if (!givesArcSeconds(settings)) return std::nullopt;
  const double onSensorUm = pixels * *settings.pixelPitchUm;
  // For example, 10 µm on the sensor behind f = 100 mm gives atan(1e-4), about 20.6 arc seconds,
  // or 10.3 in autocollimation.
  const double beamAngle = std::atan(onSensorUm / (micrometresPerMillimetre * *settings.focalLengthMm));
  return (settings.autocollimation ? beamAngle / 2.0 : beamAngle) * arcSecondsPerRadian;
}

std::optional<double> inUnit(double pixels, FigureUnit unit, const InstrumentSettings& settings) {
  switch (unit) {
    case FigureUnit::Micrometre: return micrometres(pixels, settings);
    case FigureUnit::ArcSecond: return arcSeconds(pixels, settings);
    case FigureUnit::Pixel: break;
  }
  return pixels;
}
