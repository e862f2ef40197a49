#pragma once

// The running capture's video window as the alignment tests drive and read
// it: its keys, the measurement box and the notices over the picture.

#include <QStringList>
#include <QTest>

#include "app/app_globals.h"
#include "platform/simple_controls.h"
#include "video/movie.h"

inline void pressInVideoWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(videoWindow->window(), key, modifiers);
}

// The lines of the measurement box at the top left.
inline QStringList boxLines() {
  return videoWindow->pictureCtrl->cornerText(PictureCorner::TopLeft);
}

// The notices at the bottom left.
inline QStringList noticeLines() {
  return videoWindow->pictureCtrl->cornerText(PictureCorner::BottomLeft);
}
