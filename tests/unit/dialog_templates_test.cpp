/*
 * Pins the fixed dialog templates: the main dialog's size, font, control count and tab order;
 * every captioned control's text in each language column; unique control ids; sample rects and
 * style bits; the colour buttons' options; and the video window. Controls are found by their index
 * in the controls vector, whose order is the tab order, or through findControl. CaptionColumns is
 * also tested on its own for how it falls back when a column is missing.
 */
#include "res/dialog_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/messages.h"
#include "res/control_ids.h"
#include "tests/unit/text_columns.h"

TEST(MainDialogTemplate, HoldsTheFiftyThreeControlsInTabOrder) {
  const DialogTemplate& dialog = mainDialogTemplate();
  EXPECT_EQ(dialog.id, 102);
  EXPECT_EQ(dialog.caption, "VEXA");
  EXPECT_EQ(dialog.rect.width, 139);
  EXPECT_EQ(dialog.rect.height, 418);
  EXPECT_EQ(dialog.fontPointSize, 9);
  ASSERT_EQ(dialog.controls.size(), 53u);

  // First and last tab stops, and circle 2's block ahead of circle 1's.
  EXPECT_EQ(dialog.controls.front().id, ctl::CloseProgram);
  EXPECT_EQ(dialog.controls.front().caption.column(0), "关闭程序");
  EXPECT_EQ(dialog.controls[1].id, ctl::OpenCamera);
  EXPECT_EQ(dialog.controls.back().id, ctl::SaveParameters);
  EXPECT_EQ(dialog.controls.back().caption.column(0), "保存参数");
  // Gives the index of the first control with the id, or controls.size() when none has it, since
  // find_if then returns end().
  const auto positionOf = [&dialog](int id) {
    return std::find_if(dialog.controls.begin(), dialog.controls.end(),
                        [id](const ControlTemplate& c) { return c.id == id; }) -
           dialog.controls.begin();
  };
  EXPECT_LT(positionOf(ctl::Circle2RadiusField), positionOf(ctl::Circle1RadiusField));
}

TEST(MainDialogTemplate, EveryCaptionIsTranslatedIntoEveryLanguage) {
  // ASSERT_EQ here returns only from the lambda, so a caption with the wrong column count skips
  // its row check while the loop goes on to the next control.
  const auto expectColumns = [](const CaptionColumns& caption) {
    ASSERT_EQ(caption.columnCount(), languageCount);
    expectTranslatedRow({caption.column(0), caption.column(1), caption.column(2)});
  };
  for (const ControlTemplate& c : mainDialogTemplate().controls) {
    // Only these four kinds are checked for caption text, and every other kind is skipped. The
    // colour buttons' other-colours text is checked in the loop after this one.
    const bool takesCaption = c.kind == ControlKind::PushButton || c.kind == ControlKind::CheckBox ||
                              c.kind == ControlKind::GroupBox || c.kind == ControlKind::StaticText;
    if (!takesCaption) continue;
    SCOPED_TRACE(c.caption.column(0));
    expectColumns(c.caption);
  }
  for (const ColorButtonInit& button : mainDialogTemplate().colorButtons)
    expectColumns(button.options.otherColors);

  // Spot checks that the columns are the languages, in their order.
  const ControlTemplate* open = findControl(mainDialogTemplate(), ctl::OpenCamera);
  EXPECT_EQ(open->caption.column(0), "开启摄像头");
  EXPECT_EQ(open->caption.column(1), "開啟攝像頭");
  EXPECT_EQ(open->caption.column(2), "Open camera");
}

TEST(CaptionColumns, ASingleTextServesEveryColumnAndAMissingColumnShowsTheFirst) {
  static constexpr std::array<std::string_view, 2> two = {"first", "second"};
  const CaptionColumns columns = two;
  const CaptionColumns single = "only";
  const CaptionColumns none;
  struct Case {
    const CaptionColumns& caption;
    int column;
    std::string_view shown;
  };
  // Worked cases: with two columns, column 2 or -1 falls back to column 0 and shows "first". A
  // single text answers for every column, and a default-constructed caption shows nothing.
  const Case cases[] = {
      {columns, 0, "first"}, {columns, 1, "second"}, {columns, 2, "first"}, {columns, -1, "first"},
      {single, 0, "only"},   {single, 2, "only"},    {none, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.caption.column(c.column), c.shown) << c.column;
  EXPECT_EQ(columns.columnCount(), 2);
  EXPECT_EQ(single.columnCount(), 1);
}

TEST(MainDialogTemplate, EveryCaptureControlAppearsExactlyOnce) {
  const DialogTemplate& dialog = mainDialogTemplate();
  for (const int id : ctl::captureControls) {
    const auto count = std::count_if(dialog.controls.begin(), dialog.controls.end(),
                                     [id](const ControlTemplate& c) { return c.id == id; });
    EXPECT_EQ(count, 1) << id;
  }
  // The capture controls plus open camera and close program are every control with an id.
  std::set<int> ids;
  for (const ControlTemplate& c : dialog.controls) {
    if (c.id != noControlId) {
      EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
    }
  }
  // The set holds each distinct id other than noControlId. Its size equals the capture controls
  // plus open camera and close program only when no other id appears.
  EXPECT_EQ(ids.size(), ctl::captureControls.size() + 2);
}

TEST(MainDialogTemplate, ControlKindsCarryTheirStyles) {
  struct Case {
    int id;
    ControlKind kind;
    DialogRect rect;
    std::uint32_t style;
  };
  using namespace control_style;
  // Each rect is listed as x, y, width, height, in the order the fields are compared below. Styles
  // are bitwise ORs of control_style flags and must match exactly, so an extra bit also fails.
  const Case cases[] = {
      {ctl::Circle1RadiusField,
       ControlKind::NumberField,
       {40, 137, 28, 14},
       TabStop | Border | DigitsOnly | AutoHScroll},
      {ctl::OffsetVerticalField,
       ControlKind::NumberField,
       {37, 76, 32, 14},
       TabStop | Border | DigitsOnly | AutoHScroll},
      {ctl::CrosshairAngleSlider, ControlKind::Slider, {71, 348, 55, 10}, TabStop | NoTicks},
      {ctl::Circle2Color, ControlKind::ColorButton, {67, 180, 50, 14}, TabStop},
      {ctl::OffsetEnable, ControlKind::CheckBox, {35, 61, 57, 10}, TabStop},
      {ctl::CameraSettings, ControlKind::PushButton, {7, 40, 54, 14}, TabStop},
  };
  for (const Case& c : cases) {
    const ControlTemplate* control = findControl(mainDialogTemplate(), c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->kind, c.kind) << c.id;
    EXPECT_EQ(control->rect.x, c.rect.x) << c.id;
    EXPECT_EQ(control->rect.y, c.rect.y) << c.id;
    EXPECT_EQ(control->rect.width, c.rect.width) << c.id;
    EXPECT_EQ(control->rect.height, c.rect.height) << c.id;
    EXPECT_EQ(control->style, c.style) << c.id;
  }
  // Looking up noControlId must give null rather than the first control without an id.
  EXPECT_EQ(findControl(mainDialogTemplate(), noControlId), nullptr);
}

TEST(MainDialogTemplate, EveryColourButtonOffersOtherColoursInFiveColumns) {
  const DialogTemplate& dialog = mainDialogTemplate();
  ASSERT_EQ(dialog.colorButtons.size(), 4u);
  // The expected sequence of colorButtons. Each entry must also resolve through
  // findColorButtonOptions and name a control of kind ColorButton.
  const int order[] = {ctl::Circle2Color, ctl::Circle1Color, ctl::Circle3Color, ctl::CrosshairColor};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.colorButtons[i].controlId, order[i]);
    const ColorButtonOptions* options = findColorButtonOptions(dialog, order[i]);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->otherColors.column(0), "其他颜色...");
    EXPECT_EQ(options->columns, 5);
    EXPECT_EQ(findControl(dialog, order[i])->kind, ControlKind::ColorButton);
  }
}

TEST(VideoWindowTemplate, IsAResizableCaptionedWindowWithScrollBarsAndOnePicture) {
  const DialogTemplate& dialog = videoWindowTemplate();
  EXPECT_EQ(dialog.id, 135);
  EXPECT_EQ(dialog.caption, "Camera");
  EXPECT_EQ(dialog.fontPointSize, 8);
  using namespace window_style;
  EXPECT_EQ(dialog.style, Caption | ThickFrame | HScroll | VScroll) << "no close button, hidden at creation";
  ASSERT_EQ(dialog.controls.size(), 1u);
  const ControlTemplate& picture = dialog.controls.front();
  EXPECT_EQ(picture.id, ctl::Picture);
  EXPECT_EQ(picture.kind, ControlKind::Picture);
  EXPECT_EQ(picture.style, control_style::BlackFrame);
  EXPECT_EQ(picture.rect.x, 24);
  EXPECT_EQ(picture.rect.width, 137);
  // findDialogTemplate must return the very objects the accessors return, so these comparisons are
  // by address; an unknown id such as 7 gives null.
  EXPECT_EQ(findDialogTemplate(135), &dialog);
  EXPECT_EQ(findDialogTemplate(102), &mainDialogTemplate());
  EXPECT_EQ(findDialogTemplate(7), nullptr);
}
