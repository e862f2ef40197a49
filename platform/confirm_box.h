#pragma once

#include <QPointer>
#include <functional>
#include <string_view>

class Dialog;
class QMessageBox;

// The two answers' captions, in the program's language.
struct ConfirmButtons {
  std::string_view confirm;
  std::string_view decline;
};

// Asks the user to confirm a change without holding up the program: the box
// is modal to `owner`'s window only and this returns at once, so the frame
// loop goes on behind it. Enter or the confirm button says yes; Esc, the
// decline button or closing the box says no. `onAnswer` is called once,
// with the answer; never when the owner's window goes first and takes the
// box with it. Returns the box, for tests and for closing it early.
QPointer<QMessageBox> askToConfirm(Dialog& owner, std::string_view text, std::string_view caption,
                                   ConfirmButtons buttons, std::function<void(bool confirmed)> onAnswer);
