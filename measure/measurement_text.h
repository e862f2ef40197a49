#pragma once

#include <string>
#include <vector>

#include "measure/spot_measurement.h"
#include "overlay/draw_overlay.h"

// The lines of the measurement box: the spot's offset from the overlay
// centre in frame pixels (dx, dy and the distance), its half-flux diameter
// and sharpness and a warning for each of its flags, or why there is no
// spot; last the presented frames per second. Numbers are written the same
// way whatever the locale.
std::vector<std::string> measurementLines(const SpotResult& measured, OverlayCenter center,
                                          double framesPerSecond);

// The short notices over the picture after a snapshot.
std::string snapshotSavedNotice(const std::string& picturePath);
std::string snapshotFailedNotice(const std::string& reason);
std::string snapshotBusyNotice();
