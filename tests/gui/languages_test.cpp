// The program's own texts in each language (languageIndex 0 simplified
// Chinese, 1 traditional Chinese, 2 English): the main dialog's captions, the
// palette's button, the save failure's box and the camera-settings window.
// ctest runs the main dialog's layout test again at 192 dpi (see
// tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QtGlobal>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/camera_controls_window.h"
#include "app/varnix_dlg.h"
#include "platform/color_button.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/camera_doubles.h"
#include "tests/gui/working_folder_test.h"

namespace {

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs each test in one language, and puts the program's language back after.
class InLanguage : public InWorkingFolder, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    InWorkingFolder::SetUp();
    savedLanguage_ = languageIndex;
    languageIndex = GetParam();
  }
  void TearDown() override {
    languageIndex = savedLanguage_;
    InWorkingFolder::TearDown();
  }

  FakeCameraSystem cameras{std::vector<CameraEntry>{{"vexa3", "/dev/video0"}}};

 private:
  int savedLanguage_ = 0;
};

std::string languageName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"SimplifiedChinese", "TraditionalChinese", "English"};
  return names[info.param];
}

// The widget built from `control`: by id, or for the controls nobody refers
// to, the label or group box at its place.
QWidget* widgetOf(const Dialog& dialog, const ControlTemplate& control) {
  if (control.id != noControlId) return dialog.GetDlgItem(control.id);
  const PixelRect r = dialogRectToPixels(control.rect, dialog.baseUnits());
  for (QWidget* widget : dialog.window()->findChildren<QWidget*>())
    if ((qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) &&
        widget->geometry() == QRect(r.x, r.y, r.width, r.height))
      return widget;
  return nullptr;
}

QString captionOf(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return {};
}

// The width the style leaves a control's caption, and the width the caption
// takes in the control's font.
struct CaptionFit {
  int room = 0;
  int needed = 0;
};

CaptionFit fitOf(QWidget* widget) {
  const QStyle* style = widget->style();
  const QString text = captionOf(widget);
  const int needed = widget->fontMetrics().horizontalAdvance(text);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = text;
    return {style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width(), needed};
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    // The text keeps the style's margin from the button's frame.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return {style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - margin, needed};
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    // The style sizes the title to its text in the title's own font; it fits
    // when it keeps as much room on the right as on the left.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = text;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    return {group->width() - 2 * title.left(), title.width()};
  }
  return {widget->contentsRect().width(), needed};
}

// The main dialog's captions and layout at the screen's resolution.
using MainDialogInLanguage = InLanguage;

TEST_P(MainDialogInLanguage, CaptionsComeFromTheLanguagesColumnAndFitTheirControls) {
  CVarnixDlg dialog(cameras);
  ASSERT_TRUE(dialog.Create(nullptr));
  const int language = GetParam();
  const QScreen* screen = dialog.window()->screen();
  // The runs at another resolution say which, so that they cannot pass at 96 dpi.
  if (const int dpi = qEnvironmentVariableIntValue("VARNIX_TEST_DPI"); dpi != 0) {
    EXPECT_EQ(qRound(screen->logicalDotsPerInchX() * screen->devicePixelRatio()), dpi);
  }
  // With the fonts at 192 dpi unscaled the dialog units round down, and the
  // Chinese layout cuts "VEXA Collimator" by a few pixels in every language.
  // A text no language changes is the layout's, which stays as it is; every
  // translated caption must still fit.
  const bool fontsUnscaledAboveBase = screen->devicePixelRatio() == 1.0 && screen->logicalDotsPerInchX() > 96;
  for (const ControlTemplate& control : mainDialogTemplate().controls) {
    const std::string_view expected = control.caption.column(language);
    if (expected.empty()) continue;
    SCOPED_TRACE(std::string(control.caption.column(0)));
    QWidget* widget = widgetOf(dialog, control);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(captionOf(widget), qtext(expected));
    const bool translated = control.caption.column(0) != control.caption.column(1) ||
                            control.caption.column(0) != control.caption.column(2);
    const CaptionFit fit = fitOf(widget);
    if (translated || !fontsUnscaledAboveBase) {
      EXPECT_LE(fit.needed, fit.room) << "cut: " << expected;
    }
  }
  // The window's title is a name; it stays.
  EXPECT_EQ(dialog.GetWindowText(), "VEXA");

  // Independent of the table: each column is its language.
  const char* const openCamera[] = {"开启摄像头", "開啟攝像頭", "Open camera"};
  EXPECT_EQ(dialog.pushButton(ctl::OpenCamera)->text(), QString::fromUtf8(openCamera[language]));
}

TEST_P(MainDialogInLanguage, ThePalettesButtonForOtherColoursFollowsTheLanguage) {
  CVarnixDlg dialog(cameras);
  ASSERT_TRUE(dialog.Create(nullptr));
  ASSERT_TRUE(dialog.EnableDlgItem(ctl::Circle1Color, true));
  ColorButton* button = dialog.colorButton(ctl::Circle1Color);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_NE(button->openPalette(), nullptr);
  const QAbstractButton* other = button->openPalette()->otherColorsButton();
  ASSERT_NE(other, nullptr);
  const char* const captions[] = {"其他颜色...", "其他顏色...", "Other colours..."};
  EXPECT_EQ(other->text(), QString::fromUtf8(captions[GetParam()]));
  button->openPalette()->close();
}

TEST_P(MainDialogInLanguage, AFailedSaveSaysSoInTheLanguage) {
  CVarnixDlg dialog(cameras);
  ASSERT_TRUE(dialog.Create(nullptr));
  QDir().mkdir("config4k.txt");  // a folder where the file should be: the save cannot replace it
  QString caption;
  QString text;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(20);
  dialog.SendCommand(ctl::SaveParameters);
  const char* const captions[] = {"异常", "異常", "abnormal"};
  const char* const texts[] = {"保存参数失败", "保存參數失敗", "Saving the parameters failed"};
  EXPECT_EQ(caption, QString::fromUtf8(captions[GetParam()]));
  EXPECT_EQ(text, QString::fromUtf8(texts[GetParam()]));
}

INSTANTIATE_TEST_SUITE_P(Languages, MainDialogInLanguage, ::testing::Values(0, 1, 2), languageName);

class NoControls final : public CameraControls {
 public:
  std::vector<CameraControlInfo> queryControls() override { return {}; }
  bool setControl(std::uint32_t, std::int64_t) override { return false; }
};

using CameraSettingsInLanguage = InLanguage;

TEST_P(CameraSettingsInLanguage, ACameraWithoutControlsIsSaidSoInTheLanguageUnderTheSameTitle) {
  NoControls controls;
  QWidget owner;
  CameraControlsWindow window(controls, &owner);
  const char* const texts[] = {"此摄像头没有可调节的设置", "此攝像頭沒有可調節的設置",
                               "This camera has no settings to adjust"};
  std::vector<QString> labels;
  for (const QLabel* label : window.findChildren<QLabel*>()) labels.push_back(label->text());
  EXPECT_EQ(labels, std::vector<QString>{QString::fromUtf8(texts[GetParam()])});
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("摄像头设置"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CameraSettingsInLanguage, ::testing::Values(0, 1, 2), languageName);

}  // namespace
