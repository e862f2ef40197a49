/*
 * Holds the program's two dialog templates as constexpr data and hands them out by reference or by
 * template id. Each template pairs a window rectangle, font and style flags with a fixed array of
 * control templates; each control names its id, kind, caption (three language columns, or empty),
 * rectangle and style flags. The main dialog also lists which of its controls are colour buttons
 * and with what palette options. The accessors return the same namespace-scope objects on every
 * call, so callers may keep the references or pointers for the whole run.
 */
#include "res/dialog_templates.h"

#include <array>
#include <string_view>

#include "res/control_ids.h"

namespace {

using namespace control_style;

// Style sets shared by control kinds: every interactive control takes tab focus, sliders also drop
// tick marks, number fields add a border, digits-only input and horizontal auto-scroll, and each
// static text carries the Group flag.
constexpr std::uint32_t kTabStop = TabStop;
constexpr std::uint32_t kSliderStyle = TabStop | NoTicks;
constexpr std::uint32_t kFieldStyle = TabStop | Border | DigitsOnly | AutoHScroll;
constexpr std::uint32_t kStaticStyle = Group;

// The captions, one row per text, in the program's language columns:
// simplified Chinese, traditional Chinese, English. The English words are the
// short ones that fit the controls the Chinese layout gives them.
using Captions = std::array<std::string_view, 3>;

// A caption row is picked by column: index 0 for simplified Chinese, 1 for traditional Chinese, 2
// for English.
constexpr Captions closeProgram = {"关闭程序", "關閉程序", "Quit"};
constexpr Captions openCamera = {"开启摄像头", "開啟攝像頭", "Open camera"};
constexpr Captions closeCamera = {"关闭摄像头", "關閉攝像頭", "Close camera"};
constexpr Captions cameraSettings = {"摄像头设置", "攝像頭設置", "Camera setup"};
constexpr Captions circle1 = {"圈1设置", "圈1設置", "Circle 1"};
constexpr Captions circle2 = {"圈2设置", "圈2設置", "Circle 2"};
constexpr Captions circle3 = {"圈3设置", "圈3設置", "Circle 3"};
constexpr Captions crosshair = {"准星设置", "準星設置", "Crosshair"};
// enable, radius and thickness are each shared by several groups' controls; radius and length both
// read Size in English, so the English captions alone do not tell the two apart.
constexpr Captions enable = {"启  用", "啟  用", "Show"};
constexpr Captions radius = {"半  径", "半  徑", "Size"};
constexpr Captions thickness = {"粗  细", "粗  細", "Line"};
constexpr Captions length = {"长  度", "長  度", "Size"};
constexpr Captions angle = {"角  度", "角  度", "Angle"};
constexpr Captions camera = {"摄像头", "攝像頭", "Model"};
// The same text in all three columns, so it reads alike whatever the language.
constexpr Captions cameraName = {"VEXA Collimator", "VEXA Collimator", "VEXA Collimator"};
constexpr Captions vertical = {"上  下", "上  下", "Y"};
constexpr Captions horizontal = {"左  右", "左  右", "X"};
constexpr Captions offsetEnable = {"启用圆心偏移", "啟用圓心偏移", "Offset centre"};
constexpr Captions saveParameters = {"保存参数", "保存參數", "Save parameters"};
constexpr Captions otherColors = {"其他颜色...", "其他顏色...", "Other colours..."};

// Main dialog, template 102. Template order is the tab order, which is why
// circle 2's controls come before circle 1's.
constexpr std::array<ControlTemplate, 53> mainControls = {{
    {ctl::CloseProgram, ControlKind::PushButton, closeProgram, {67, 40, 55, 14}, kTabStop},
    {ctl::OpenCamera, ControlKind::PushButton, openCamera, {7, 24, 55, 14}, kTabStop},
    {ctl::CloseCamera, ControlKind::PushButton, closeCamera, {67, 24, 54, 14}, kTabStop},
    {ctl::Circle2Color, ControlKind::ColorButton, "", {67, 180, 50, 14}, kTabStop},
    {ctl::CameraSettings, ControlKind::PushButton, cameraSettings, {7, 40, 54, 14}, kTabStop},
    {noControlId, ControlKind::GroupBox, circle1, {8, 112, 119, 57}, 0},
    {noControlId, ControlKind::GroupBox, circle2, {8, 171, 119, 57}, 0},
    {noControlId, ControlKind::GroupBox, circle3, {8, 231, 119, 57}, 0},
    {ctl::Circle2RadiusSlider, ControlKind::Slider, "", {71, 199, 55, 10}, kSliderStyle},
    {noControlId, ControlKind::StaticText, radius, {14, 200, 19, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, thickness, {14, 214, 19, 8}, kStaticStyle},
    {ctl::Circle2ThicknessSlider, ControlKind::Slider, "", {71, 213, 55, 10}, kSliderStyle},
    {ctl::Circle2Enable, ControlKind::CheckBox, enable, {22, 181, 34, 10}, kTabStop},
    {ctl::Circle2ThicknessField, ControlKind::NumberField, "", {40, 211, 29, 14}, kFieldStyle},
    {ctl::Circle2RadiusField, ControlKind::NumberField, "", {40, 196, 29, 14}, kFieldStyle},
    {ctl::Circle1Enable, ControlKind::CheckBox, enable, {23, 123, 34, 10}, kTabStop},
    {ctl::Circle1Color, ControlKind::ColorButton, "", {67, 121, 50, 14}, kTabStop},
    {ctl::Circle1RadiusSlider, ControlKind::Slider, "", {71, 140, 55, 10}, kSliderStyle},
    {noControlId, ControlKind::StaticText, radius, {14, 140, 19, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, thickness, {14, 155, 19, 8}, kStaticStyle},
    {ctl::Circle1ThicknessSlider, ControlKind::Slider, "", {71, 155, 55, 10}, kSliderStyle},
    {ctl::Circle1ThicknessField, ControlKind::NumberField, "", {40, 152, 28, 14}, kFieldStyle},
    {ctl::Circle1RadiusField, ControlKind::NumberField, "", {40, 137, 28, 14}, kFieldStyle},
    {ctl::Circle3RadiusSlider, ControlKind::Slider, "", {71, 259, 55, 10}, kSliderStyle},
    {noControlId, ControlKind::StaticText, radius, {14, 260, 19, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, thickness, {14, 273, 19, 8}, kStaticStyle},
    {ctl::Circle3ThicknessSlider, ControlKind::Slider, "", {71, 274, 55, 10}, kSliderStyle},
    {ctl::Circle3ThicknessField, ControlKind::NumberField, "", {40, 271, 28, 14}, kFieldStyle},
    {ctl::Circle3RadiusField, ControlKind::NumberField, "", {40, 256, 28, 14}, kFieldStyle},
    {ctl::Circle3Enable, ControlKind::CheckBox, enable, {21, 241, 34, 10}, kTabStop},
    {ctl::Circle3Color, ControlKind::ColorButton, "", {67, 240, 50, 14}, kTabStop},
    {noControlId, ControlKind::GroupBox, crosshair, {8, 290, 119, 72}, 0},
    {ctl::CrosshairEnable, ControlKind::CheckBox, enable, {22, 300, 34, 10}, kTabStop},
    {ctl::CrosshairColor, ControlKind::ColorButton, "", {67, 299, 50, 14}, kTabStop},
    {ctl::CrosshairLengthSlider, ControlKind::Slider, "", {71, 317, 55, 10}, kSliderStyle},
    {noControlId, ControlKind::StaticText, length, {14, 317, 19, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, thickness, {15, 333, 19, 8}, kStaticStyle},
    {ctl::CrosshairThicknessSlider, ControlKind::Slider, "", {71, 333, 55, 10}, kSliderStyle},
    {ctl::CrosshairThicknessField, ControlKind::NumberField, "", {40, 330, 28, 14}, kFieldStyle},
    {ctl::CrosshairLengthField, ControlKind::NumberField, "", {40, 315, 28, 14}, kFieldStyle},
    {noControlId, ControlKind::StaticText, angle, {15, 348, 19, 8}, kStaticStyle},
    {ctl::CrosshairAngleSlider, ControlKind::Slider, "", {71, 348, 55, 10}, kSliderStyle},
    {ctl::CrosshairAngleField, ControlKind::NumberField, "", {40, 345, 28, 14}, kFieldStyle},
    {noControlId, ControlKind::StaticText, camera, {16, 9, 22, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, cameraName, {56, 9, 50, 8}, kStaticStyle},
    {noControlId, ControlKind::StaticText, vertical, {11, 79, 19, 8}, kStaticStyle},
    {ctl::OffsetVerticalField, ControlKind::NumberField, "", {37, 76, 32, 14}, kFieldStyle},
    {ctl::OffsetVerticalSlider, ControlKind::Slider, "", {69, 79, 55, 10}, kSliderStyle},
    {noControlId, ControlKind::StaticText, horizontal, {11, 94, 19, 8}, kStaticStyle},
    {ctl::OffsetHorizontalField, ControlKind::NumberField, "", {37, 93, 32, 14}, kFieldStyle},
    {ctl::OffsetHorizontalSlider, ControlKind::Slider, "", {69, 96, 55, 10}, kSliderStyle},
    {ctl::OffsetEnable, ControlKind::CheckBox, offsetEnable, {35, 61, 57, 10}, kTabStop},
    {ctl::SaveParameters, ControlKind::PushButton, saveParameters, {31, 365, 72, 14}, kTabStop},
}};

// Every colour button's palette: a button for further colours, five colours
// per row.
constexpr ColorButtonOptions paletteOptions{.otherColors = otherColors, .columns = 5};

// The four ColorButton controls of mainControls by id, in the order they appear there (circle 2
// first), all sharing one set of palette options.
constexpr std::array<ColorButtonInit, 4> mainColorButtons = {{
    {ctl::Circle2Color, paletteOptions},
    {ctl::Circle1Color, paletteOptions},
    {ctl::Circle3Color, paletteOptions},
    {ctl::CrosshairColor, paletteOptions},
}};

// The rectangle is 139 by 418 in the template's units; the lowest control, Save parameters at y
// 365 with height 14, ends at 379, inside it. Unlike the video window it carries Visible and
// AppWindow and has no scroll bars or sizing frame.
constexpr DialogTemplate mainDialog{
    .id = mainDialogTemplateId,
    .caption = "VEXA",
    .rect = {0, 0, 139, 418},
    .fontFamily = "MS Shell Dlg",
    .fontPointSize = 9,
    .style = window_style::Visible | window_style::Caption | window_style::SystemMenu |
             window_style::ModalFrame | window_style::AppWindow,
    .controls = mainControls,
    .colorButtons = mainColorButtons,
};

// Video window, template 135: one picture that passes the mouse through to the
// window, which zooms and pans.
constexpr std::array<ControlTemplate, 1> videoControls = {{
    {ctl::Picture, ControlKind::Picture, "", {24, 12, 137, 113}, BlackFrame},
}};

// A sizing frame and both scroll bars, but no Visible flag; its one picture control sits at 24,12
// with size 137 by 113, and it has no colour buttons.
constexpr DialogTemplate videoWindow{
    .id = videoWindowTemplateId,
    .caption = "Camera",
    .rect = {0, 0, 317, 183},
    .fontFamily = "MS Shell Dlg",
    .fontPointSize = 8,
    .style = window_style::Caption | window_style::ThickFrame | window_style::HScroll | window_style::VScroll,
    .controls = videoControls,
    .colorButtons = {},
};

}  // namespace

// Returns the static object itself, never a copy, so the reference stays valid for the whole run.
const DialogTemplate& mainDialogTemplate() {
  return mainDialog;
}

// Same as mainDialogTemplate: the static object, valid for the whole run.
const DialogTemplate& videoWindowTemplate() {
  return videoWindow;
}

// Compares against the two ids 102 and 135 in turn; any other id, zero and negative ones included,
// gives null.
const DialogTemplate* findDialogTemplate(int templateId) {
  if (templateId == mainDialogTemplateId) return &mainDialog;
  if (templateId == videoWindowTemplateId) return &videoWindow;
  return nullptr;
}
