/*
 * Draws a push button whose face is a swatch of its current colour, and opens a palette pop-up
 * just below it on a click. A pick from that pop-up stores the colour, repaints, and reports the
 * control to the dialog's sink as clicked.
 */
#include "platform/color_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "platform/color_palette_popup.h"
#include "platform/color_ref_qt.h"

ColorButton::ColorButton(int controlId, const ColorButtonOptions& options, int captionColumn,
                         NotificationSink& sink, QWidget* parent)
    : QPushButton(parent),
      controlId_(controlId),
      options_(options),
      captionColumn_(captionColumn),
      sink_(sink) {
  connect(this, &QPushButton::clicked, this, &ColorButton::showPalette);
}

void ColorButton::SetColor(ColorRef color) {
  color_ = color;
  update();
}

void ColorButton::showPalette() {
  // palette_ is a QPointer and turns null once the pop-up deletes itself on close, so clicks while
  // one is open start no second one.
  if (palette_) return;
  palette_ = new ColorPalettePopup(options_, captionColumn_, color_, this);
  connect(palette_, &ColorPalettePopup::picked, this, [this](ColorRef color) {
    SetColor(color);
    sink_.controlNotified(controlId_, Notification::Clicked);
  });
  palette_->adjustSize();
  palette_->move(mapToGlobal(QPoint(0, height())));
  palette_->show();
}

void ColorButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // The swatch fills the button's face; greyed out while disabled.
  QPainter painter(this);
  const QRect swatch = rect().adjusted(5, 4, -5, -4);
  QColor fill = toQColor(color_);
  // A disabled swatch keeps its hue, loses two thirds of its saturation and gets lighter: a value
  // of 255 becomes 160 + 63 = 223.
  if (!isEnabled()) fill = QColor::fromHsv(fill.hsvHue(), fill.hsvSaturation() / 3, 160 + fill.value() / 4);
  painter.fillRect(swatch, fill);
  painter.setPen(isEnabled() ? Qt::black : Qt::gray);
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
