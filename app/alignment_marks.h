#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QSizeF>
#include <chrono>
#include <optional>

#include "measure/circle_fit.h"
#include "measure/runout_track.h"
#include "measure/trend_buffer.h"
#include "platform/picture_marks.h"
#include "video/frame_to_picture.h"

// The run-out's colour: apart from the overlay's red, green, blue and magenta.
QColor runoutMarkColor();
// The measured spot's marker.
QColor spotMarkColor();
// The marker's radius in the picture's pixels, whatever the zoom.
inline constexpr qreal spotMarkRadius = 9.0;
// The trend's lines: the distance and the half-flux diameter.
QColor trendDistanceColor();
QColor trendDiameterColor();

// The run-out track as small dots and its circle with a small cross at the
// centre, in the picture's pixels through `mapping`, so they stay on the
// spot's path at every zoom level and pan. Where `spot` (a frame point) is
// given, the circle leaves a gap inside its marker and no dot covers it:
// the spot under them stays in sight.
void addRunoutMarks(PictureMarks& marks, const RunoutTrack& track, const CircleFitResult& runout,
                    const FrameToPicture& mapping, std::optional<cv::Point2d> spot = std::nullopt);

// A ring of fixed size on the picture around the spot at the frame point
// `spot`: at the fit zoom a spot of a few pixels is one dim screen pixel.
void addSpotMark(PictureMarks& marks, cv::Point2d spot, const FrameToPicture& mapping);

// The trend's graph across the bottom of a picture of `pictureSize`: the
// distance and the half-flux diameter over `span` up to `now`, each with its
// own scale, and their current and best values written at the right in the
// trend's unit and the column of `language`, with the span under them. The
// 30 s span draws every sample; the longer ones each second's mean with the
// band from its least to its largest value.
void addTrendMarks(PictureMarks& marks, const TrendBuffer& trend, TrendSpan span,
                   TrendBuffer::Clock::time_point now, QSizeF pictureSize, const QFontMetricsF& metrics,
                   int language = 0);
