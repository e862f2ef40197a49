#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QSizeF>
#include <chrono>

#include "measure/circle_fit.h"
#include "measure/runout_track.h"
#include "measure/trend_buffer.h"
#include "platform/picture_marks.h"
#include "video/frame_to_picture.h"

// The run-out's colour: apart from the overlay's red, green, blue and magenta.
QColor runoutMarkColor();
// The trend's lines: the distance and the half-flux diameter.
QColor trendDistanceColor();
QColor trendDiameterColor();

// The run-out track as small dots and its circle with a small cross at the
// centre, in the picture's pixels through `mapping`, so they stay on the
// spot's path at every zoom level and pan.
void addRunoutMarks(PictureMarks& marks, const RunoutTrack& track, const CircleFitResult& runout,
                    const FrameToPicture& mapping);

// The trend's graph across the bottom of a picture of `pictureSize`: the
// distance and the half-flux diameter over the last 30 s up to `now`, each
// with its own scale, and their current and best values written at the right.
void addTrendMarks(PictureMarks& marks, const TrendBuffer& trend, TrendBuffer::Clock::time_point now,
                   QSizeF pictureSize, const QFontMetricsF& metrics);
