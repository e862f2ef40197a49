#include "platform/icon.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "platform/qt_text.h"

Icon::Icon() : icon_(std::make_shared<const QIcon>()) {}
Icon::~Icon() = default;
Icon::Icon(const Icon&) = default;
Icon& Icon::operator=(const Icon&) = default;

bool Icon::isNull() const {
  return icon_->isNull();
}

const QIcon& Icon::qicon() const {
  return *icon_;
}

Icon LoadIcon(std::string_view resourcePath) {
  Icon icon;
  // Through a pixmap, so a missing resource gives a null icon rather than an
  // icon that draws nothing.
  const QPixmap pixmap(qtext(resourcePath));
  if (!pixmap.isNull()) icon.icon_ = std::make_shared<const QIcon>(pixmap);
  return icon;
}
