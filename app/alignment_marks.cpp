#include "app/alignment_marks.h"

#include <QString>
#include <algorithm>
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

}  // namespace

QColor runoutMarkColor() {
  return {255, 230, 0};
}

QColor trendDistanceColor() {
  return {0, 220, 255};
}

QColor trendDiameterColor() {
  return {255, 160, 40};
}

void addRunoutMarks(PictureMarks& marks, const RunoutTrack& track, const CircleFitResult& runout,
                    const FrameToPicture& mapping) {
  const QColor color = runoutMarkColor();
  if (track.size() > 0) {
    PictureMarks::Dots dots{{}, color, dotSize};
    dots.centers.reserve(track.size());
    for (const cv::Point2d& point : track.points()) dots.centers.push_back(toPoint(mapping.toPicture(point)));
    marks.dots.push_back(std::move(dots));
  }
  if (!runout.circle) return;
  const CircleFit& circle = *runout.circle;
  const QPointF center = toPoint(mapping.toPicture(circle.center));
  marks.ellipses.push_back(
      {center, circle.radius * mapping.scaleX(), circle.radius * mapping.scaleY(), color, circleWidth});
  marks.lines.push_back(
      {{center - QPointF(crossArm, 0.0), center + QPointF(crossArm, 0.0)}, color, circleWidth});
  marks.lines.push_back(
      {{center - QPointF(0.0, crossArm), center + QPointF(0.0, crossArm)}, color, circleWidth});
}

void addTrendMarks(PictureMarks& marks, const TrendBuffer& trend, TrendBuffer::Clock::time_point now,
                   QSizeF pictureSize, const QFontMetricsF& metrics) {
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
    TrendFigures figures;
    QColor color;
  } quantities[] = {
      {TrendQuantity::Distance, &TrendSample::distance, trend.distance(), trendDistanceColor()},
      {TrendQuantity::HalfFluxDiameter, &TrendSample::halfFluxDiameter, trend.halfFluxDiameter(),
       trendDiameterColor()},
  };
  TrendPlot plots[2];
  QString labels[2];
  qreal labelWidth = 0.0;
  for (std::size_t i = 0; i < 2; ++i) {
    plots[i] = plotTrend(trend.samples(), quantities[i].value, now);
    labels[i] =
        QString::fromStdString(trendLabel(quantities[i].quantity, quantities[i].figures, plots[i].scaleTop));
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(labels[i]));
  }
  const QRectF plotArea(box.left() + padding, box.top() + padding,
                        std::max<qreal>(1.0, box.width() - labelWidth - 3.0 * padding),
                        box.height() - 2.0 * padding);
  for (std::size_t i = 0; i < 2; ++i) {
    addTrendLine(marks, plots[i], plotArea, quantities[i].color);
    marks.texts.push_back(
        {QPointF(plotArea.right() + padding, box.top() + padding + static_cast<qreal>(i) * line), labels[i],
         quantities[i].color});
  }
}
