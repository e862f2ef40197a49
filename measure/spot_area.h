#pragma once

#include <opencv2/core/mat.hpp>
#include <optional>

#include "measure/spot_measurement.h"

// What measuring one neighbourhood gave.
struct AreaMeasurement {
  std::optional<SpotMeasurement> spot;
  // Where to measure next: around the spot, or around its light when that
  // reaches past this neighbourhood (then there is no spot yet); empty when
  // nothing stands out.
  cv::Rect next;
  // The spot's smoothed peak above its background, as a search sees it, so
  // that a spot followed can be told apart from a brighter one found.
  double smoothedPeak = 0.0;
};

// The spot in a sampled neighbourhood, when it stands out from the noise
// around it; `frameNoise` is the last search's noise of a pixel.
AreaMeasurement measureArea(const SpotSample::Area& sampled, double frameNoise, cv::Size frameSize);
