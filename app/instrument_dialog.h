#pragma once

#include <QDialog>
#include <functional>
#include <span>

#include "measure/instrument_units.h"
#include "measure/text_columns.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The instrument settings: pixel pitch, magnification, focal length and
// autocollimation, with OK and Cancel. OK takes the values only when each
// lies in its range; otherwise the dialog stays open and names the range.
// An empty pitch or focal length means "not set".
class InstrumentDialog final : public QDialog {
  Q_OBJECT

 public:
  InstrumentDialog(const InstrumentSettings& settings, int language, QWidget* parent);

  // The values taken by OK.
  const InstrumentSettings& settings() const { return settings_; }

  void accept() override;

 private:
  // Reads the fields into `settings`; false, with the reason shown, when one
  // cannot be used.
  bool readFields(InstrumentSettings& settings);
  void refuse(QLineEdit* field, const QString& why);

  int language_;
  InstrumentSettings settings_;
  QLineEdit* pitch_;
  QLineEdit* magnification_;
  QLineEdit* focalLength_;
  QCheckBox* autocollimation_;
  QLabel* error_;
};

// Opens the dialog over `parent` without holding up the program (modal to
// that window only); `onAccepted` gets the settings when OK takes them.
InstrumentDialog* openInstrumentDialog(const InstrumentSettings& settings, int language, QWidget* parent,
                                       std::function<void(const InstrumentSettings&)> onAccepted);

// Every text of the dialog, for a check that no translation is missing.
std::span<const TextColumns> instrumentDialogTexts();
