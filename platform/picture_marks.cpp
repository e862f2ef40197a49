/*
 * Paints a PictureMarks set in fixed layers: filled boxes, then antialiased polylines and ellipses
 * or arcs, then square dots without smoothing, then text, so each layer covers the ones before it.
 * The painter's state is saved and restored around the whole pass, so the caller gets its pen,
 * brush, font and hints back.
 */
#include "platform/picture_marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

void paintPictureMarks(QPainter& painter, const PictureMarks& marks, const QFont& font) {
  if (marks.empty()) return;
  painter.save();
  for (const PictureMarks::Box& box : marks.boxes) painter.fillRect(box.rect, box.fill);

  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  for (const PictureMarks::Line& line : marks.lines) {
    // A polyline needs at least two points, so shorter lines are skipped.
    if (line.points.size() < 2) continue;
    painter.setPen(QPen(line.color, line.width));
    painter.drawPolyline(line.points.data(), static_cast<int>(line.points.size()));
  }
  for (const PictureMarks::Ellipse& ellipse : marks.ellipses) {
    painter.setPen(QPen(ellipse.color, ellipse.width));
    // Any span of 360 degrees or more draws the full outline; smaller spans draw only the arc.
    if (ellipse.spanDegrees >= 360.0) {
      painter.drawEllipse(ellipse.center, ellipse.radiusX, ellipse.radiusY);
      continue;
    }
    // Qt counts arcs in sixteenths of a degree.
    const QRectF bounds(ellipse.center.x() - ellipse.radiusX, ellipse.center.y() - ellipse.radiusY,
                        2.0 * ellipse.radiusX, 2.0 * ellipse.radiusY);
    // For example, a start of 90 and a span of 45 degrees become 1440 and 720.
    painter.drawArc(bounds, qRound(ellipse.startDegrees * 16.0), qRound(ellipse.spanDegrees * 16.0));
  }

  // Squares on whole pixels: crisp, and far cheaper than antialiased discs.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PictureMarks::Dots& dots : marks.dots) {
    const qreal half = dots.size / 2.0;
    for (const QPointF& center : dots.centers)
      painter.fillRect(QRectF(center.x() - half, center.y() - half, dots.size, dots.size), dots.color);
  }

  painter.setFont(font);
  const QFontMetricsF metrics(font);
  for (const PictureMarks::Text& text : marks.texts) {
    painter.setPen(text.color);
    // drawText places text by its baseline, so the font's ascent is added to turn topLeft into
    // that baseline.
    painter.drawText(QPointF(text.topLeft.x(), text.topLeft.y() + metrics.ascent()), text.text);
  }
  painter.restore();
}
