#pragma once

#include <chrono>
#include <opencv2/core/types.hpp>
#include <optional>
#include <string>

#include "measure/circle_fit.h"
#include "measure/instrument_units.h"
#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"
#include "overlay/overlay_records.h"

// The video window's zoom level and the frame point at the centre of its view.
struct SnapshotView {
  int zoomLevel = 1;
  int centerX = 0;
  int centerY = 0;
};

// What is written beside a snapshot's picture: when, from which camera, the
// overlay as it was drawn, the view the user had and the spot measured on
// that very frame.
struct SnapshotRecord {
  std::chrono::system_clock::time_point time;
  std::string cameraName;
  cv::Size frameSize;
  OverlayCenter overlayCenter;
  OverlayRecords records;
  SnapshotView view;
  std::optional<SpotMeasurement> spot;  // nullopt: nothing stood out
  std::optional<CircleFit> runout;      // the run-out track's circle; nullopt: none fitted
  InstrumentSettings instrument;        // for the figures in micrometres and arc seconds
};

// The record as JSON text; colours as "#rrggbb", the spot and the run-out
// circle in frame pixels, each or null, with their figures in micrometres
// and arc seconds where the instrument's settings give them (else null).
std::string snapshotJson(const SnapshotRecord& record);

// "varnix-YYYYMMDD-HHMMSS-mmm" in local time: the snapshot's file name
// without its extension.
std::string snapshotBaseName(std::chrono::system_clock::time_point time);
