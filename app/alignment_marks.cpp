#include "app/alignment_marks.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "measure/measurement_text.h"
#include "measure/trend_graph.h"

namespace {

constexpr qreal dotSize = 3.0;
constexpr qreal circleWidth = 1.5;
constexpr qreal crossArm = 6.0;
// Lines of one pixel take Qt's fast path: a wider one costs ten times as much.
constexpr qreal trendLineWidth = 1.0;
// The graph takes this share of the picture's height, within a few lines of text.
constexpr qreal graphShare = 0.2;

QPointF toPoint(const cv::Point2d& point) {
  return {point.x, point.y};
}

// Beyond this, the circle is so small on the picture that a gap would take
// most of it; it is drawn whole, and the spot's marker shows where it is.
constexpr double widestGapDegrees = 120.0;

// The circle's outline on the picture, less the arc within the spot's
// marker when there is one.
PictureMarks::Ellipse runoutOutline(QPointF center, qreal radiusX, qreal radiusY,
                                    std::optional<QPointF> spot) {
  PictureMarks::Ellipse outline{center, radiusX, radiusY, runoutMarkColor(), circleWidth};
  const qreal radius = (radiusX + radiusY) / 2.0;
  if (!spot || !(radius > 0.0)) return outline;
  const QPointF toSpot = *spot - center;
  const double spotDistance = std::hypot(toSpot.x(), toSpot.y());
  const double clear = spotMarkRadius + circleWidth;
  if (spotDistance <= 0.0) return outline;
  // The points of the circle within `clear` of the spot lie within this
  // angle either side of the spot's direction.
  const double cosine =
      (radius * radius + spotDistance * spotDistance - clear * clear) / (2.0 * radius * spotDistance);
  if (cosine >= 1.0) return outline;  // the circle passes clear of the marker
  const double halfGap = std::acos(std::max(-1.0, cosine)) * 180.0 / std::numbers::pi;
  if (2.0 * halfGap > widestGapDegrees) return outline;
  // Qt's angles grow anticlockwise on screen, where y grows downwards.
  const double spotAngle = std::atan2(-toSpot.y(), toSpot.x()) * 180.0 / std::numbers::pi;
  outline.startDegrees = spotAngle + halfGap;
  outline.spanDegrees = 360.0 - 2.0 * halfGap;
  return outline;
}

// The plot's fractions in `area`, the value growing upwards.
void addTrendLine(PictureMarks& marks, const TrendPlot& plot, const QRectF& area, const QColor& color) {
  const auto at = [&](const cv::Point2d& fraction) {
    return QPointF(area.left() + fraction.x * area.width(), area.bottom() - fraction.y * area.height());
  };
  for (const std::vector<cv::Point2d>& run : plot.runs) {
    if (run.size() == 1) {
      // A lone sample between gaps has no line to draw; a dot keeps it seen.
      marks.dots.push_back({{at(run.front())}, color, 2.0 * trendLineWidth});
      continue;
    }
    PictureMarks::Line line{{}, color, trendLineWidth};
    line.points.reserve(run.size());
    for (const cv::Point2d& fraction : run) line.points.push_back(at(fraction));
    marks.lines.push_back(std::move(line));
  }
}

// The band from each second's least to its largest value, lighter, under
// the line of the seconds' means: a thin box a point, up to the next one,
// which Qt fills at a fraction of the cost of a polygon of the same outline.
void addTrendBand(PictureMarks& marks, const TrendBandPlot& plot, const QRectF& area, const QColor& color) {
  const auto at = [&](double x, double fraction) {
    return QPointF(area.left() + x * area.width(), area.bottom() - fraction * area.height());
  };
  QColor bandColor = color;
  bandColor.setAlpha(70);
  for (const std::vector<TrendBandPlot::Point>& run : plot.runs) {
    for (std::size_t i = 0; i < run.size(); ++i) {
      const QPointF high = at(run[i].x, run[i].high);
      const qreal next = i + 1 < run.size() ? at(run[i + 1].x, 0.0).x() : high.x() + 1.0;
      const QPointF low(std::max(next, high.x() + 1.0), at(run[i].x, run[i].low).y() + 1.0);
      marks.boxes.push_back({QRectF(high, low), bandColor});
    }
    if (run.size() == 1) {
      marks.dots.push_back({{at(run.front().x, run.front().mean)}, color, 2.0 * trendLineWidth});
      continue;
    }
    PictureMarks::Line means{{}, color, trendLineWidth};
    means.points.reserve(run.size());
    for (const TrendBandPlot::Point& point : run) means.points.push_back(at(point.x, point.mean));
    marks.lines.push_back(std::move(means));
  }
}

}  // namespace

QColor runoutMarkColor() {
  return {255, 230, 0};
}

QColor spotMarkColor() {
  return {255, 255, 255};
}

QColor trendDistanceColor() {
  return {0, 220, 255};
}

QColor trendDiameterColor() {
  return {255, 160, 40};
}

void addRunoutMarks(PictureMarks& marks, const RunoutTrack& track, const CircleFitResult& runout,
                    const FrameToPicture& mapping, std::optional<cv::Point2d> spot) {
  const QColor color = runoutMarkColor();
  std::optional<QPointF> spotOnPicture;
  if (spot) spotOnPicture = toPoint(mapping.toPicture(*spot));
  if (track.size() > 0) {
    PictureMarks::Dots dots{{}, color, dotSize};
    dots.centers.reserve(track.size());
    // A dot over the spot would hide it; those beside it do not.
    const qreal clear = dotSize + 1.0;
    for (const cv::Point2d& point : track.points()) {
      const QPointF dot = toPoint(mapping.toPicture(point));
      if (spotOnPicture && std::hypot(dot.x() - spotOnPicture->x(), dot.y() - spotOnPicture->y()) < clear)
        continue;
      dots.centers.push_back(dot);
    }
    marks.dots.push_back(std::move(dots));
  }
  if (!runout.circle) return;
  const CircleFit& circle = *runout.circle;
  const QPointF center = toPoint(mapping.toPicture(circle.center));
  marks.ellipses.push_back(runoutOutline(center, circle.radius * mapping.scaleX(),
                                         circle.radius * mapping.scaleY(), spotOnPicture));
  marks.lines.push_back(
      {{center - QPointF(crossArm, 0.0), center + QPointF(crossArm, 0.0)}, color, circleWidth});
  marks.lines.push_back(
      {{center - QPointF(0.0, crossArm), center + QPointF(0.0, crossArm)}, color, circleWidth});
}

void addSpotMark(PictureMarks& marks, cv::Point2d spot, const FrameToPicture& mapping) {
  marks.ellipses.push_back(
      {toPoint(mapping.toPicture(spot)), spotMarkRadius, spotMarkRadius, spotMarkColor(), circleWidth});
}

void addTrendMarks(PictureMarks& marks, const TrendBuffer& trend, TrendSpan span,
                   TrendBuffer::Clock::time_point now, QSizeF pictureSize, const QFontMetricsF& metrics,
                   int language) {
  const qreal line = metrics.lineSpacing();
  const qreal padding = std::max<qreal>(2.0, line / 4.0);
  const qreal height = std::min(std::max(pictureSize.height() * graphShare, 2.0 * line + 3.0 * padding),
                                pictureSize.height() / 2.0);
  const QRectF box(padding, pictureSize.height() - padding - height, pictureSize.width() - 2.0 * padding,
                   height);
  if (box.width() <= 0.0 || box.height() <= 0.0) return;
  marks.boxes.push_back({box, QColor(0, 0, 0, 150)});

  // Both labels are laid out first: the plot takes the width they leave.
  const struct {
    TrendQuantity quantity;
    double TrendSample::*value;
    RunningStats TrendSecond::*seconds;
    TrendFigures figures;
    QColor color;
  } quantities[] = {
      {TrendQuantity::Distance, &TrendSample::distance, &TrendSecond::distance, trend.distance(span, now),
       trendDistanceColor()},
      {TrendQuantity::HalfFluxDiameter, &TrendSample::halfFluxDiameter, &TrendSecond::halfFluxDiameter,
       trend.halfFluxDiameter(span, now), trendDiameterColor()},
  };
  const bool bySecond = span != TrendSpan::Seconds30;
  TrendPlot plots[2];
  TrendBandPlot bands[2];
  QString labels[2];
  qreal labelWidth = 0.0;
  for (std::size_t i = 0; i < 2; ++i) {
    double scaleTop = 1.0;
    if (bySecond) {
      // No more points than the picture has columns, whatever the span.
      bands[i] = plotTrendSeconds(trend.seconds(), quantities[i].seconds, now, spanLength(span),
                                  static_cast<int>(box.width()));
      scaleTop = bands[i].scaleTop;
    } else {
      plots[i] = plotTrend(trend.samples(), quantities[i].value, now);
      scaleTop = plots[i].scaleTop;
    }
    labels[i] = QString::fromStdString(
        trendLabel(quantities[i].quantity, quantities[i].figures, scaleTop, trend.unit(), language));
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(labels[i]));
  }
  const QRectF plotArea(box.left() + padding, box.top() + padding,
                        std::max<qreal>(1.0, box.width() - labelWidth - 3.0 * padding),
                        box.height() - 2.0 * padding);
  for (std::size_t i = 0; i < 2; ++i) {
    if (bySecond)
      addTrendBand(marks, bands[i], plotArea, quantities[i].color);
    else
      addTrendLine(marks, plots[i], plotArea, quantities[i].color);
    marks.texts.push_back(
        {QPointF(plotArea.right() + padding, box.top() + padding + static_cast<qreal>(i) * line), labels[i],
         quantities[i].color});
  }
  marks.texts.push_back({QPointF(plotArea.right() + padding, box.top() + padding + 2.0 * line),
                         QString::fromStdString(trendSpanLabel(span, language)), QColor(200, 200, 200)});
}
