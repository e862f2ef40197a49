#pragma once

// Seeded random input on the whole program, one action per call: wheel, drag
// and double clicks in the video window, M and Ctrl+S there (or Ctrl+S in
// the main dialog), slider keys, typing into the number fields, check boxes,
// save, camera settings, closing and opening the camera.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "app/app_globals.h"
#include "app/control_bindings.h"
#include "app/varnix_dlg.h"
#include "platform/number_field.h"
#include "platform/simple_controls.h"
#include "platform/slider_ctrl.h"
#include "res/control_ids.h"
#include "video/movie.h"

class RandomInput {
 public:
  RandomInput(CVarnixDlg& dialog, unsigned seed) : dialog_(dialog), random_(seed) {}

  // Whether the camera may be closed or opened now; a camera that is away
  // for a while must be neither (opening it then ends the program).
  std::function<bool()> mayCloseCamera = [] { return true; };
  std::function<bool()> mayOpenCamera = [] { return true; };

  void act() {
    ++actions_;
    if (dialog_.IsDlgItemEnabled(ctl::OpenCamera)) {
      if (mayOpenCamera()) openCamera();
      return;
    }
    const int roll = pick(0, 999);
    if (roll < 200)
      wheel();
    else if (roll < 350)
      drag();
    else if (roll < 400)
      doubleClick();
    else if (roll < 644)
      sliderKey();
    else if (roll < 647)
      toggleMeasurement();
    else if (roll < 650)
      snapshot();
    else if (roll < 850)
      typeIntoField();
    else if (roll < 950)
      click(pickOf(enableBoxes));
    else if (roll < 970)
      click(ctl::SaveParameters);
    else if (roll < 980)
      click(ctl::CameraSettings);
    else if (!mayCloseCamera())
      return;
    else if (roll < 990) {
      click(ctl::CloseCamera);
    } else {
      // Closed and opened again within one wait: the new run nests in the old.
      click(ctl::CloseCamera);
      openCamera();
    }
  }

  // No input from now on, also none already queued: the program is ending.
  void stop() { stopped_ = true; }

  long actions() const { return actions_; }
  long opens() const { return opens_; }
  long measureToggles() const { return measureToggles_; }
  long snapshotsAsked() const { return snapshotsAsked_; }

 private:
  static constexpr int enableBoxes[] = {ctl::Circle1Enable, ctl::Circle2Enable, ctl::Circle3Enable,
                                        ctl::CrosshairEnable, ctl::OffsetEnable};

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <typename T, std::size_t N>
  T pickOf(const T (&items)[N]) {
    return items[pick(0, static_cast<int>(N) - 1)];
  }

  void click(int id) {
    PushButton* button = dialog_.pushButton(id);
    if (button != nullptr) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
    if (CheckBox* box = dialog_.checkBox(id)) QTest::mouseClick(box, Qt::LeftButton);
  }

  // The capture run lives inside the click's handler until the camera is
  // closed; it must not run inside this timer's callback, which would stop
  // the timer for as long.
  void openCamera() {
    ++opens_;
    QTimer::singleShot(0, [this] {
      if (!stopped_) click(ctl::OpenCamera);
    });
  }

  static bool haveVideoWindow() { return videoWindow != nullptr && videoWindow->IsWindow(); }

  QPoint pointInVideoWindow() {
    const PixelRect client = videoWindow->GetClientRect();
    return {pick(0, std::max(0, client.width - 1)), pick(0, std::max(0, client.height - 1))};
  }

  void wheel() {
    if (!haveVideoWindow()) return;
    QWidget* top = videoWindow->window();
    const QPoint at = pointInVideoWindow();
    QWidget* target = top->childAt(at);
    if (target == nullptr) target = top;
    const int delta = pick(0, 1) == 0 ? -120 : 120;
    QWheelEvent event(target->mapFrom(top, QPointF(at)), top->mapToGlobal(QPointF(at)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  // QTest's mouse functions for a window dispatch pending events, so the
  // sample timer may end the program (and destroy the video window) between
  // two steps of a gesture: the window is looked at again before each step.
  void drag() {
    const QPointer<QWindow> handle = videoWindowHandle();
    if (!handle) return;
    QTest::mousePress(handle, Qt::LeftButton, {}, pointInVideoWindow());
    for (int step = pick(1, 5); step > 0; --step) {
      if (!stillThere(handle)) return;
      QTest::mouseMove(handle, pointInVideoWindow());
    }
    if (stillThere(handle)) QTest::mouseRelease(handle, Qt::LeftButton, {}, pointInVideoWindow());
  }

  void doubleClick() {
    const QPointer<QWindow> handle = videoWindowHandle();
    if (!handle) return;
    QTest::mouseDClick(handle, pick(0, 1) == 0 ? Qt::LeftButton : Qt::RightButton, {}, pointInVideoWindow());
  }

  void toggleMeasurement() {
    if (!haveVideoWindow()) return;
    ++measureToggles_;
    QTest::keyClick(videoWindow->window(), Qt::Key_M);
  }

  // Ctrl+S works in either window while the camera is open.
  void snapshot() {
    QWidget* target = pick(0, 3) == 0     ? dialog_.window()
                      : haveVideoWindow() ? videoWindow->window()
                                          : nullptr;
    if (target == nullptr) return;
    ++snapshotsAsked_;
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
  }

  static QWindow* videoWindowHandle() {
    return haveVideoWindow() ? videoWindow->window()->windowHandle() : nullptr;
  }

  bool stillThere(const QPointer<QWindow>& handle) const {
    return !stopped_ && handle && haveVideoWindow() && videoWindow->window()->windowHandle() == handle;
  }

  void sliderKey() {
    const ValueControls& row = valueControls[static_cast<std::size_t>(pick(0, numericValueCount - 1))];
    static constexpr Qt::Key keys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_PageUp,
                                       Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End};
    if (SliderCtrl* slider = dialog_.slider(row.sliderId)) QTest::keyClick(slider, pickOf(keys));
  }

  void typeIntoField() {
    const ValueControls& row = valueControls[static_cast<std::size_t>(pick(0, numericValueCount - 1))];
    NumberField* field = dialog_.numberField(row.fieldId);
    if (field == nullptr) return;
    static constexpr char typed[] = "0123456789-+ .ex";
    std::string text;
    for (int length = pick(0, 6); length > 0; --length) text += typed[pick(0, sizeof typed - 2)];
    if (pick(0, 3) == 0) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (pick(0, 3) == 0) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromStdString(text));
  }

  CVarnixDlg& dialog_;
  std::mt19937 random_;
  long actions_ = 0;
  long opens_ = 0;
  long measureToggles_ = 0;
  long snapshotsAsked_ = 0;
  bool stopped_ = false;
};
