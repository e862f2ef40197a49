/*
 * Edits InstrumentSettings in a dialog with three number fields and a checkbox, all labelled from
 * the texts table in the chosen language column. The constructor fills the fields from its own
 * copy of the settings. accept checks them through readFields and only on success overwrites
 * settings_ and closes. Otherwise refuse shows the reason and leaves the dialog open.
 * openInstrumentDialog creates a dialog that deletes itself on close and hands the accepted
 * settings to a callback.
 */
#include "app/instrument_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <optional>

#include "measure/number_text.h"
#include "params/instrument_file.h"
#include "platform/qt_text.h"

namespace {

// Each value indexes texts, so this order must match its rows; TextCount sizes the table.
enum Text : std::size_t {
  Title,
  PixelPitch,
  Magnification,
  FocalLength,
  Autocollimation,
  NotSet,
  Ok,
  Cancel,
  OutOfRange,
  NotANumber,
  TextCount,
};

// Columns are simplified Chinese, traditional Chinese and English. The {} marks of the last two
// rows are filled by filledIn in readFields.
constexpr std::array<TextColumns, TextCount> texts = {{
    {"仪器设置", "儀器設置", "Instrument settings"},
    {"像元尺寸 (µm)", "像元尺寸 (µm)", "Pixel pitch (µm)"},
    {"放大倍率（像/物）", "放大倍率（像/物）", "Magnification (image/object)"},
    {"物镜焦距 (mm)", "物鏡焦距 (mm)", "Objective focal length (mm)"},
    {"自准直（反射镜倾角为光束角度的一半）", "自準直（反射鏡傾角為光束角度的一半）",
     "Autocollimation (the mirror tilts by half the beam's angle)"},
    {"未设置", "未設置", "not set"},
    {"确定", "確定", "OK"},
    {"取消", "取消", "Cancel"},
    {"{}应在 {} 到 {} 之间", "{}應在 {} 到 {} 之間", "{} must lie between {} and {}"},
    {"{}不是数字", "{}不是數字", "{} is not a number"},
}};

QString textOf(Text which, int language) {
  return qtext(texts[which].in(language));
}

// The field's number; a decimal comma is taken as a point.
std::optional<double> fieldNumber(const QLineEdit* field) {
  // Every comma becomes a point, so "1,5" is read as "1.5" and "1,000" as "1.000".
  QString text = field->text().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return parseDecimal(text.toStdString());
}

QString shownNumber(double value) {
  // Twelve significant digits in 'g' form, so 5.5 shows as "5.5" without trailing zeros.
  return QString::number(value, 'g', 12);
}

}  // namespace

InstrumentDialog::InstrumentDialog(const InstrumentSettings& settings, int language, QWidget* parent)
    : QDialog(parent),
      language_(language),
      settings_(settings),
      pitch_(new QLineEdit(this)),
      magnification_(new QLineEdit(this)),
      focalLength_(new QLineEdit(this)),
      autocollimation_(new QCheckBox(textOf(Autocollimation, language), this)),
      error_(new QLabel(this)) {
  setWindowTitle(textOf(Title, language));
  pitch_->setObjectName(QStringLiteral("pixelPitch"));
  magnification_->setObjectName(QStringLiteral("magnification"));
  focalLength_->setObjectName(QStringLiteral("focalLength"));
  autocollimation_->setObjectName(QStringLiteral("autocollimation"));
  error_->setObjectName(QStringLiteral("error"));

  // An unset optional value leaves its field empty, showing the "not set" placeholder;
  // magnification always has a value.
  if (settings.pixelPitchUm) pitch_->setText(shownNumber(*settings.pixelPitchUm));
  magnification_->setText(shownNumber(settings.magnification));
  if (settings.focalLengthMm) focalLength_->setText(shownNumber(*settings.focalLengthMm));
  autocollimation_->setChecked(settings.autocollimation);
  pitch_->setPlaceholderText(textOf(NotSet, language));
  focalLength_->setPlaceholderText(textOf(NotSet, language));

  auto* form = new QFormLayout;
  form->addRow(textOf(PixelPitch, language), pitch_);
  form->addRow(textOf(Magnification, language), magnification_);
  form->addRow(textOf(FocalLength, language), focalLength_);
  form->addRow(autocollimation_);

  error_->setStyleSheet(QStringLiteral("color: #c00000"));
  error_->setWordWrap(true);
  error_->hide();

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(textOf(Ok, language), QDialogButtonBox::AcceptRole);
  buttons->addButton(textOf(Cancel, language), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &InstrumentDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &InstrumentDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addWidget(buttons);
}

void InstrumentDialog::refuse(QLineEdit* field, const QString& why) {
  error_->setText(why);
  error_->show();
  field->setFocus();
  field->selectAll();
}

// Fields are checked in the order pitch, magnification, focal length, and the first bad one stops
// the check. `settings` is written only when all three pass.
bool InstrumentDialog::readFields(InstrumentSettings& settings) {
  struct Field {
    QLineEdit* edit;
    Text name;
    SettingRange range;
    bool optional;
  };
  const Field fields[] = {
      {pitch_, PixelPitch, pixelPitchRange, true},
      {magnification_, Magnification, magnificationRange, false},
      {focalLength_, FocalLength, focalLengthRange, true},
  };
  std::array<std::optional<double>, 3> values;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const Field& field = fields[i];
    // An empty optional field leaves its value nullopt, which clears that setting. An empty
    // magnification field still goes through the checks below.
    if (field.optional && field.edit->text().trimmed().isEmpty()) continue;
    const std::string_view name = texts[field.name].in(language_);
    values[i] = fieldNumber(field.edit);
    if (!values[i]) {
      refuse(field.edit, qtext(filledIn(texts[NotANumber].in(language_), {name})));
      return false;
    }
    if (!field.range.holds(*values[i])) {
      refuse(field.edit,
             qtext(filledIn(texts[OutOfRange].in(language_), {name, trimmedFixedText(field.range.lowest, 3),
                                                              trimmedFixedText(field.range.highest, 3)})));
      return false;
    }
  }
  settings.pixelPitchUm = values[0];
  // values[1] always holds a number here: magnification is not optional, so the loop either read
  // it or returned.
  settings.magnification = *values[1];
  settings.focalLengthMm = values[2];
  settings.autocollimation = autocollimation_->isChecked();
  return true;
}

void InstrumentDialog::accept() {
  // Reading into a fresh object keeps settings_ as it was when a field is refused.
  InstrumentSettings read;
  if (!readFields(read)) return;
  settings_ = read;
  QDialog::accept();
}

InstrumentDialog* openInstrumentDialog(const InstrumentSettings& settings, int language, QWidget* parent,
                                       std::function<void(const InstrumentSettings&)> onAccepted) {
  auto* dialog = new InstrumentDialog(settings, language, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Runs only on acceptance, after accept has stored the read settings, so settings() returns the
  // new values.
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, taken = std::move(onAccepted)] {
    if (taken) taken(dialog->settings());
  });
  // open() shows the dialog window-modal and returns at once. The returned pointer lasts only
  // until the dialog closes and deletes itself.
  dialog->open();
  return dialog;
}

// All TextCount rows, in Text order.
std::span<const TextColumns> instrumentDialogTexts() {
  return texts;
}
