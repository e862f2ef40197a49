/*
 * Shows a question box over a dialog's window with confirm and decline buttons and hands the
 * choice to a callback once the box finishes. The box deletes itself on close, so the returned
 * QPointer turns null once it is gone.
 */
#include "platform/confirm_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "platform/dialog.h"
#include "platform/qt_text.h"

QPointer<QMessageBox> askToConfirm(Dialog& owner, std::string_view text, std::string_view caption,
                                   ConfirmButtons buttons, std::function<void(bool confirmed)> onAnswer) {
  auto* box = new QMessageBox(owner.window());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(qtext(caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(qtext(text));
  box->setIcon(QMessageBox::Question);
  box->setWindowIcon(QGuiApplication::windowIcon());
  QPushButton* confirm = box->addButton(qtext(buttons.confirm), QMessageBox::AcceptRole);
  QPushButton* decline = box->addButton(qtext(buttons.decline), QMessageBox::RejectRole);
  box->setDefaultButton(confirm);
  box->setEscapeButton(decline);
  // Answered once: the box is deleted when it closes, whichever way.
  QObject::connect(box, &QMessageBox::finished, box, [box, confirm, answer = std::move(onAnswer)](int) {
    // Enter clicks the default button, the confirm one, so only Enter or that button count as yes;
    // every other way out leaves clickedButton different from confirm.
    if (answer) answer(box->clickedButton() == confirm);
  });
  box->setWindowModality(Qt::WindowModal);
  box->show();
  return box;
}
