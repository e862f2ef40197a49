#pragma once

#include <optional>

// What turns frame pixels into lengths on the part and angles of the beam:
// the sensor's pixel pitch, the magnification of the optics in front of it
// and the focal length of the collimator or telescope objective. Unset
// values leave the figures in pixels.
struct InstrumentSettings {
  std::optional<double> pixelPitchUm;
  double magnification = 1.0;  // image size over object size
  std::optional<double> focalLengthMm;
  // The beam comes back from a mirror under test: its tilt is half the beam's angle.
  bool autocollimation = false;

  friend bool operator==(const InstrumentSettings&, const InstrumentSettings&) = default;
};

// The ranges a setting must lie in, both ends included.
struct SettingRange {
  double lowest;
  double highest;
  bool holds(double value) const { return value >= lowest && value <= highest; }
};
inline constexpr SettingRange pixelPitchRange{0.1, 100.0};
inline constexpr SettingRange magnificationRange{0.001, 1000.0};
inline constexpr SettingRange focalLengthRange{1.0, 100000.0};

// The unit the figures are given in besides pixels.
enum class FigureUnit { Pixel, Micrometre, ArcSecond };

// Lengths in the object need the pitch; angles need the focal length too.
bool givesMicrometres(const InstrumentSettings& settings);
bool givesArcSeconds(const InstrumentSettings& settings);
// The unit a graph uses: angles where they can be had, then lengths.
FigureUnit preferredUnit(const InstrumentSettings& settings);

// `pixels` on the sensor as micrometres in the object, d·p/M; nullopt
// without a pitch.
std::optional<double> micrometres(double pixels, const InstrumentSettings& settings);
// `pixels` on the sensor as the beam's angle in arc seconds behind an
// objective of focal length f, atan(d·p / (1000·f)), halved in
// autocollimation; the sign follows `pixels`. The magnification has no part
// in it (it sits on the object's side). nullopt without a pitch and a focal
// length.
std::optional<double> arcSeconds(double pixels, const InstrumentSettings& settings);
// In the unit given; pixels as they are.
std::optional<double> inUnit(double pixels, FigureUnit unit, const InstrumentSettings& settings);
