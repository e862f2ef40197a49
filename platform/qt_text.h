#pragma once

#include <QString>
#include <string_view>

// The program keeps its texts as UTF-8; Qt's widgets take QString.
inline QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
