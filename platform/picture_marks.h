#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// Shapes drawn over a picture control's picture, in the control's own
// (device-independent) pixels: the picture's scale is the caller's to
// apply. Painted in this order: boxes, lines, ellipses, dots, texts, so text
// reads over the rest.
struct PictureMarks {
  // A filled rectangle, for instance the backing of a graph.
  struct Box {
    QRectF rect;
    QColor fill;
  };
  // An open polyline, antialiased.
  struct Line {
    std::vector<QPointF> points;
    QColor color;
    qreal width = 1.0;
  };
  // The whole outline, or the arc from `startDegrees` over `spanDegrees`,
  // counted anticlockwise on screen from the positive x axis.
  struct Ellipse {
    QPointF center;
    qreal radiusX = 0.0;
    qreal radiusY = 0.0;
    QColor color;
    qreal width = 1.0;
    qreal startDegrees = 0.0;
    qreal spanDegrees = 360.0;
  };
  // Small squares of `size` centred on the points: cheap for thousands.
  struct Dots {
    std::vector<QPointF> centers;
    QColor color;
    qreal size = 3.0;
  };
  // One line of text in the control's font, its top left corner at `topLeft`.
  struct Text {
    QPointF topLeft;
    QString text;
    QColor color;
  };

  std::vector<Box> boxes;
  std::vector<Line> lines;
  std::vector<Ellipse> ellipses;
  std::vector<Dots> dots;
  std::vector<Text> texts;

  bool empty() const {
    return boxes.empty() && lines.empty() && ellipses.empty() && dots.empty() && texts.empty();
  }
};

void paintPictureMarks(QPainter& painter, const PictureMarks& marks, const QFont& font);
