/*
 * Runs dialogs described by templates on Qt widgets. buildWindow creates a DialogWindow and one
 * widget per control template, keyed by identifier in controls_. The window and the controls
 * report their events back here, where they reach the message map or the virtual On... handlers.
 * DoModal runs a local QEventLoop until EndDialog exits it, while Create shows a modeless window
 * instead. Two depth counters carry state across calls: exchangeDepth_ mutes control notifications
 * during UpdateData, and handlerDepth_ defers deleting the window while a handler is still on the
 * stack.
 */
#include "platform/dialog.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollBar>

#include "platform/color_button.h"
#include "platform/dialog_font.h"
#include "platform/dialog_window.h"
#include "platform/icon.h"
#include "platform/number_field.h"
#include "platform/qt_text.h"
#include "platform/simple_controls.h"
#include "platform/slider_ctrl.h"

namespace {

// Counts nested runs: of the dialog's handlers (while one runs, its window may
// not be deleted on the spot) and of its data exchange.
class DepthScope {
 public:
  // The constructor raises the counter and the destructor lowers it, so an early return or an
  // exception out of the handler still restores it.
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, int captionColumn)
    : template_(dialogTemplate), captionColumn_(captionColumn) {
  // Windows come and go with the dialogs, not with the application: hiding or
  // closing the last one must not end every running event loop.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

Dialog::~Dialog() {
  releaseWindow();
}

bool Dialog::buildWindow(QWidget* parentWindow) {
  // An existing window is never rebuilt; DoModal and Create both fail on this false.
  if (window_) return false;
  window_ = new DialogWindow(*this, template_, parentWindow);
  const QFont font = dialogFont(template_);
  window_->setFont(font);
  // Base units depend on the dialog's own font, so they are measured after the font is set and
  // before any template rectangle is turned into pixels below.
  baseUnits_ = measureBaseUnits(font);
  window_->setWindowTitle(qtext(template_.caption));
  window_->setWindowIcon(QGuiApplication::windowIcon());

  controls_.clear();
  for (const ControlTemplate& control : template_.controls) createControl(control);

  // Tab order is template order; Qt skips disabled controls by itself.
  QWidget* previous = nullptr;
  for (const ControlTemplate& control : template_.controls) {
    // Only tab-stop controls join the chain, each linked after the last one found; a control with
    // no entry in controls_ is passed over without breaking the chain.
    if ((control.style & control_style::TabStop) == 0) continue;
    QWidget* widget = GetDlgItem(control.id);
    if (widget == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }

  const PixelRect size = dialogRectToPixels(template_.rect, baseUnits_);
  window_->setClientSize(size.width, size.height);
  return true;
}

void Dialog::createControl(const ControlTemplate& control) {
  QWidget* parent = window_->client();
  NotificationSink& sink = *this;
  const QString caption = qtext(control.caption.column(captionColumn_));
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::PushButton: widget = new PushButton(control.id, caption, sink, parent); break;
    case ControlKind::CheckBox: widget = new CheckBox(control.id, caption, sink, parent); break;
    case ControlKind::GroupBox: widget = new GroupBox(caption, parent); break;
    case ControlKind::StaticText: widget = new StaticText(caption, parent); break;
    case ControlKind::Picture: widget = new PictureCtrl(parent); break;
    case ControlKind::Slider: widget = new SliderCtrl(control.id, sink, parent); break;
    case ControlKind::NumberField: {
      auto* field =
          new NumberField(control.id, (control.style & control_style::DigitsOnly) != 0, sink, parent);
      field->setFrame((control.style & control_style::Border) != 0);
      widget = field;
      break;
    }
    case ControlKind::ColorButton: {
      // A colour button without an options entry in the template still gets default options; a
      // column count of zero or below is raised to one by the pop-up.
      const ColorButtonOptions* options = findColorButtonOptions(template_, control.id);
      widget = new ColorButton(control.id, options != nullptr ? *options : ColorButtonOptions{},
                               captionColumn_, sink, parent);
      break;
    }
  }
  const PixelRect r = dialogRectToPixels(control.rect, baseUnits_);
  widget->setGeometry(r.x, r.y, r.width, r.height);
  // Controls without the tab-stop style take no keyboard focus at all, not even from a click.
  widget->setFocusPolicy((control.style & control_style::TabStop) ? Qt::StrongFocus : Qt::NoFocus);
  // Group boxes sit behind the controls they frame, whatever their place in
  // the template, so they never cover one.
  if (control.kind == ControlKind::GroupBox) widget->lower();
  if (control.id != noControlId) controls_.emplace(control.id, widget);
}

int Dialog::DoModal() {
  // A second DoModal while one runs, or a window already built by Create, gives -1 and leaves the
  // running state untouched.
  if (modalLoop_ != nullptr || !buildWindow(nullptr)) return -1;
  QEventLoop loop;
  modalLoop_ = &loop;
  // Cancel stays the result unless EndDialog sets another, as when DestroyWindow ends the loop
  // before any EndDialog.
  modalResult_ = commandCancel;
  endRequested_ = false;
  const bool focusFirst = OnInitDialog();
  // OnInitDialog may already have ended the dialog.
  if (!endRequested_ && window_) {
    window_->show();
    window_->activateWindow();
    if (focusFirst) focusFirstTabStop();
    loop.exec();
  }
  // Clearing modalLoop_ before the window goes lets a later DoModal start, and keeps EndDialog
  // from exiting a loop that has already returned.
  modalLoop_ = nullptr;
  releaseWindow();
  return modalResult_;
}

void Dialog::EndDialog(int result) {
  modalResult_ = result;
  endRequested_ = true;
  // Hiding first takes the window off screen at once, even though the loop only returns after the
  // current handler has unwound.
  if (window_) window_->hide();
  // Ends the modal loop once every handler running inside it has returned.
  if (modalLoop_ != nullptr) modalLoop_->exit(result);
}

bool Dialog::Create(Dialog* parent) {
  QWidget* parentWindow = parent != nullptr ? parent->window() : nullptr;
  if (!buildWindow(parentWindow)) return false;
  const bool focusFirst = OnInitDialog();
  // Without the Visible style the window is built but stays hidden until ShowWindow.
  if (window_ && (template_.style & window_style::Visible)) {
    window_->show();
    if (focusFirst) focusFirstTabStop();
  }
  // OnInitDialog may have destroyed the window, in which case Create reports failure.
  return static_cast<bool>(window_);
}

void Dialog::ShowWindow(ShowCommand command) {
  if (!window_) return;
  window_->setVisible(command == ShowCommand::Show);
}

void Dialog::DestroyWindow() {
  // Ends a running modal loop with the result set so far, cancel unless EndDialog set another, so
  // DoModal returns and releases nothing twice.
  if (modalLoop_ != nullptr) modalLoop_->exit(modalResult_);
  releaseWindow();
}

void Dialog::releaseWindow() {
  if (!window_) return;
  // OnDestroy runs while window_ and controls_ are still set, so it can still reach the controls.
  OnDestroy();
  DialogWindow* window = window_;
  // window_ is cleared first, so any call made while the window is being taken down sees no
  // window, and a second releaseWindow returns at once.
  window_ = nullptr;
  window->detach();
  window->hide();
  controls_.clear();
  // Deleting a widget from inside one of its own event handlers pulls the
  // floor from under Qt; then the event loop deletes it once it is safe.
  if (handlerDepth_ > 0)
    window->deleteLater();
  else
    delete window;
}

bool Dialog::IsWindow() const {
  return static_cast<bool>(window_);
}

bool Dialog::IsWindowVisible() const {
  return window_ && window_->isVisible();
}

QWidget* Dialog::window() const {
  return window_;
}

bool Dialog::UpdateData(bool saveAndValidate) {
  // The scope spans the whole DoDataExchange, nested exchanges included, and is undone on return.
  DepthScope exchange(exchangeDepth_);
  DataExchange dx(*this, saveAndValidate);
  DoDataExchange(dx);
  return !dx.failed();
}

QWidget* Dialog::GetDlgItem(int controlId) const {
  const auto it = controls_.find(controlId);
  return it == controls_.end() ? nullptr : it->second;
}

SliderCtrl* Dialog::slider(int controlId) const {
  return qobject_cast<SliderCtrl*>(GetDlgItem(controlId));
}

NumberField* Dialog::numberField(int controlId) const {
  return qobject_cast<NumberField*>(GetDlgItem(controlId));
}

CheckBox* Dialog::checkBox(int controlId) const {
  return qobject_cast<CheckBox*>(GetDlgItem(controlId));
}

ColorButton* Dialog::colorButton(int controlId) const {
  return qobject_cast<ColorButton*>(GetDlgItem(controlId));
}

PushButton* Dialog::pushButton(int controlId) const {
  return qobject_cast<PushButton*>(GetDlgItem(controlId));
}

PictureCtrl* Dialog::picture(int controlId) const {
  return qobject_cast<PictureCtrl*>(GetDlgItem(controlId));
}

bool Dialog::EnableDlgItem(int controlId, bool enable) {
  QWidget* widget = GetDlgItem(controlId);
  if (widget == nullptr) return false;
  widget->setEnabled(enable);
  return true;
}

bool Dialog::IsDlgItemEnabled(int controlId) const {
  const QWidget* widget = GetDlgItem(controlId);
  return widget != nullptr && widget->isEnabled();
}

void Dialog::SetWindowText(std::string_view text) {
  if (window_) window_->setWindowTitle(qtext(text));
}

std::string Dialog::GetWindowText() const {
  return window_ ? window_->windowTitle().toStdString() : std::string();
}

void Dialog::SetIcon(const Icon& icon, IconSize /*size*/) {
  // The window system picks the size it needs from the one icon.
  if (window_ && !icon.isNull()) window_->setWindowIcon(icon.qicon());
}

PixelRect Dialog::GetClientRect() const {
  if (!window_) return {};
  return {0, 0, window_->client()->width(), window_->client()->height()};
}

PixelRect Dialog::GetWindowRect() const {
  if (!window_) return {};
  const QRect frame = window_->frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void Dialog::MoveWindow(int x, int y, int width, int height) {
  if (window_) window_->placeFrame({x, y, width, height});
}

int Dialog::MessageBox(std::string_view text, std::string_view caption) {
  return ShowMessageBox(this, text, caption);
}

int ShowMessageBox(Dialog* owner, std::string_view text, std::string_view caption) {
  // A null owner gives an unowned box; exec blocks here in a nested event loop until the box is
  // dismissed, so events for other windows are still handled meanwhile.
  QMessageBox box(owner != nullptr ? owner->window() : nullptr);
  box.setWindowTitle(qtext(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(qtext(text));
  box.setIcon(QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowIcon(QGuiApplication::windowIcon());
  box.exec();
  // The box has only OK, so the result is commandOk however it was closed.
  return commandOk;
}

QScrollBar* Dialog::standardScrollBar(bool horizontal) const {
  return window_ ? window_->scrollBar(horizontal) : nullptr;
}

void Dialog::ShowScrollBar(bool horizontal, bool show) {
  if (window_) window_->showScrollBar(horizontal, show);
}

void Dialog::SetCursor(CursorShape shape) {
  if (!window_) return;
  // Any shape other than SizeAll maps to the arrow.
  window_->client()->setCursor(shape == CursorShape::SizeAll ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void Dialog::focusFirstTabStop() {
  for (const ControlTemplate& control : template_.controls) {
    QWidget* widget = GetDlgItem(control.id);
    // Disabled controls are passed over, so the first enabled tab stop in template order gets the
    // focus; if there is none, nothing does.
    if (widget != nullptr && (control.style & control_style::TabStop) && widget->isEnabled()) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void Dialog::SendCommand(int controlId, Notification code) {
  controlNotified(controlId, code);
}

void Dialog::controlNotified(int controlId, Notification code) {
  // What controls say while the dialog itself moves values into them is an
  // echo of the exchange, not the user.
  if (exchangeDepth_ > 0) return;
  // Counted as a handler, so EndDialog or DestroyWindow called from inside it defers deleting the
  // window.
  DepthScope handler(handlerDepth_);
  for (const CommandEntry& entry : GetMessageMap()) {
    // The first entry matching both identifier and code wins: later duplicates never run, and a
    // match replaces the default OK and Cancel handling below.
    if (entry.controlId == controlId && entry.code == code) {
      entry.invoke(*this);
      return;
    }
  }
  // A Clicked from commandOk with no map entry runs OnOK, which ends the dialog only when
  // UpdateData(true) succeeds.
  if (code != Notification::Clicked) return;
  if (controlId == commandOk)
    OnOK();
  else if (controlId == commandCancel)
    OnCancel();
}

void Dialog::scrolled(int controlId, bool horizontal, ScrollCode code, int position) {
  DepthScope handler(handlerDepth_);
  if (horizontal)
    OnHScroll(code, position, controlId);
  else
    OnVScroll(code, position, controlId);
}

void Dialog::closeRequested() {
  DepthScope handler(handlerDepth_);
  OnClose();
}

void Dialog::resized(SizeType type, int clientWidth, int clientHeight) {
  DepthScope handler(handlerDepth_);
  OnSize(type, clientWidth, clientHeight);
}

void Dialog::mouseMessage(MouseMessage message, unsigned keyFlags, MousePoint point) {
  DepthScope handler(handlerDepth_);
  switch (message) {
    case MouseMessage::Move: OnMouseMove(keyFlags, point); break;
    case MouseMessage::LeftDown: OnLButtonDown(keyFlags, point); break;
    case MouseMessage::LeftUp: OnLButtonUp(keyFlags, point); break;
    case MouseMessage::LeftDoubleClick: OnLButtonDblClk(keyFlags, point); break;
    case MouseMessage::RightDoubleClick: OnRButtonDblClk(keyFlags, point); break;
  }
}

void Dialog::wheelTurned(unsigned keyFlags, int delta, MousePoint screenPoint) {
  DepthScope handler(handlerDepth_);
  OnMouseWheel(keyFlags, delta, screenPoint);
}

void Dialog::commandKey(int command) {
  // No DepthScope here, because controlNotified, reached through SendCommand, opens one itself.
  SendCommand(command);
}

bool Dialog::letterKey(char letter, unsigned keyFlags, KeyRepeat repeat) {
  DepthScope handler(handlerDepth_);
  return OnLetterKey(letter, keyFlags, repeat);
}

bool Dialog::functionKey(int number, unsigned keyFlags, KeyRepeat repeat) {
  DepthScope handler(handlerDepth_);
  return OnFunctionKey(number, keyFlags, repeat);
}

bool Dialog::OnInitDialog() {
  // Members into controls once, as every dialog starts.
  (void)UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange& /*dx*/) {}

void Dialog::OnOK() {
  if (!UpdateData(true)) return;  // a failed exchange keeps the dialog open
  EndDialog(commandOk);
}

void Dialog::OnCancel() {
  EndDialog(commandCancel);
}

void Dialog::OnClose() {
  // Turning the close button into the cancel command lets a message-map entry for commandCancel
  // catch it as well as Esc.
  SendCommand(commandCancel);
}

void Dialog::OnDestroy() {}

void Dialog::OnHScroll(ScrollCode, int, int) {}
void Dialog::OnVScroll(ScrollCode, int, int) {}
void Dialog::OnSize(SizeType, int, int) {}
bool Dialog::OnMouseWheel(unsigned, int, MousePoint) {
  return false;
}
void Dialog::OnMouseMove(unsigned, MousePoint) {}
void Dialog::OnLButtonDown(unsigned, MousePoint) {}
void Dialog::OnLButtonUp(unsigned, MousePoint) {}
void Dialog::OnLButtonDblClk(unsigned, MousePoint) {}
void Dialog::OnRButtonDblClk(unsigned, MousePoint) {}
bool Dialog::OnLetterKey(char, unsigned, KeyRepeat) {
  return false;
}
bool Dialog::OnFunctionKey(int, unsigned, KeyRepeat) {
  return false;
}
