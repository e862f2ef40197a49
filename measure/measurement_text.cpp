/*
 * Turns measurement results into the lines of the on-screen box, the trend labels and the notices,
 * in one of three languages. Each text comes from a table of format strings, chosen by its Text
 * enumerator and the language number. Its "{}" slots are filled with numbers written by fixedText,
 * so the digits do not depend on the locale. Figures in micrometres and arc seconds are added only
 * for the units that physicalUnits finds the instrument's settings give.
 */
#include "measure/measurement_text.h"

#include <array>

#include "measure/number_text.h"
#include "measure/spot_offset.h"

namespace {

// Indexes the texts table. Each enumerator must sit at the same position as its row there.
// TextCount stays last because it sizes the table, so a new text needs its row added at the
// matching place.
enum Text : std::size_t {
  SpotOffsetLine,
  DistanceLine,
  DiameterLine,
  SharpnessLine,
  SignalToNoiseLine,
  OffsetInUnitLine,
  DiameterInUnitLine,
  Saturated,
  NearEdge,
  LowSignal,
  UnsupportedFrame,
  NoSpot,
  FrameRate,
  RunoutCollecting,
  RunoutCoincident,
  RunoutCollinear,
  RunoutRadius,
  RunoutAxis,
  RunoutResidual,
  RunoutArc,
  RunoutShortArc,
  RunoutRadiusInUnit,
  RunoutAxisInUnit,
  TrendDistance,
  TrendDiameter,
  TrendLabel,
  TrendSeconds30,
  TrendMinutes10,
  TrendHours2,
  SnapshotSaved,
  SnapshotFailed,
  SnapshotBusy,
  LogStarted,
  LogStopped,
  LogFailed,
  TextCount,
};

// One row per Text. Its columns follow FigureStyle's language numbers: simplified Chinese,
// traditional Chinese, English. The columns of a row are filled from the same values, so they need
// the same slots in the same order.
constexpr std::array<TextColumns, TextCount> texts = {{
    {"光斑偏移 dx {}  dy {} px", "光斑偏移 dx {}  dy {} px", "Spot offset dx {}  dy {} px"},
    {"距离 {} px", "距離 {} px", "Distance {} px"},
    {"半通量直径 {} px", "半通量直徑 {} px", "Half-flux diameter {} px"},
    {"锐度 {}", "銳度 {}", "Sharpness {}"},
    {"信噪比 {}", "信噪比 {}", "Signal-to-noise {}"},
    {"偏移 dx {}  dy {}  距离 {} {}", "偏移 dx {}  dy {}  距離 {} {}", "Offset dx {}  dy {}  distance {} {}"},
    {"半通量直径 {} {}", "半通量直徑 {} {}", "Half-flux diameter {} {}"},
    {"光斑饱和", "光斑飽和", "Spot saturated"},
    {"光斑靠近边缘", "光斑靠近邊緣", "Spot near the edge"},
    {"光斑信号弱", "光斑信號弱", "Weak spot signal"},
    {"此帧格式无法测量", "此幀格式無法測量", "This frame's format cannot be measured"},
    {"未发现光斑", "未發現光斑", "No spot found"},
    {"显示帧率 {} 帧/秒", "顯示幀率 {} 幀/秒", "Display rate {} frames/s"},
    {"跳动采集中 {} 点", "跳動採集中 {} 點", "Collecting run-out, {} points"},
    {"跳动：光斑未移动 {} 点", "跳動：光斑未移動 {} 點", "Run-out: the spot has not moved, {} points"},
    {"跳动：各点在一条直线上 {} 点", "跳動：各點在一條直線上 {} 點",
     "Run-out: the points lie on a line, {} points"},
    {"跳动半径 {} px", "跳動半徑 {} px", "Run-out radius {} px"},
    {"转轴偏移 dx {}  dy {}  距离 {} px", "轉軸偏移 dx {}  dy {}  距離 {} px",
     "Axis offset dx {}  dy {}  distance {} px"},
    {"残差 RMS {} px  {} 点", "殘差 RMS {} px  {} 點", "Residual RMS {} px  {} points"},
    {"转动角度 {}°", "轉動角度 {}°", "Turned {}°"},
    {"转动角度不足", "轉動角度不足", "Turn too short"},
    {"跳动半径 {} {}  残差 RMS {} {}", "跳動半徑 {} {}  殘差 RMS {} {}",
     "Run-out radius {} {}  residual RMS {} {}"},
    {"转轴偏移 dx {}  dy {}  距离 {} {}", "轉軸偏移 dx {}  dy {}  距離 {} {}",
     "Axis offset dx {}  dy {}  distance {} {}"},
    {"距离", "距離", "Distance"},
    {"半通量直径", "半通量直徑", "Half-flux diameter"},
    {"{} 0–{} {}  当前 {}  最佳 {}", "{} 0–{} {}  當前 {}  最佳 {}", "{} 0–{} {}  now {}  best {}"},
    {"最近 30 秒", "最近 30 秒", "last 30 s"},
    {"最近 10 分钟，每秒平均与范围", "最近 10 分鐘，每秒平均與範圍",
     "last 10 min, mean and range of each second"},
    {"最近 2 小时，每秒平均与范围", "最近 2 小時，每秒平均與範圍", "last 2 h, mean and range of each second"},
    {"快照已保存：{}", "快照已保存：{}", "Snapshot saved: {}"},
    {"快照保存失败：{}", "快照保存失敗：{}", "Snapshot not saved: {}"},
    {"快照仍在写入，本次未保存", "快照仍在寫入，本次未保存",
     "Snapshots are still being written; this one was not taken"},
    {"测量记录写入：{}", "測量記錄寫入：{}", "Measurement log: {}"},
    {"测量记录已结束：{}", "測量記錄已結束：{}", "Measurement log ended: {}"},
    {"测量记录失败，已停止：{}", "測量記錄失敗，已停止：{}", "Measurement log failed and stopped: {}"},
}};

// The text of `which` in `language`, with `values` put into its slots in order; fixed texts such
// as NoSpot take no values.
std::string text(Text which, int language, std::initializer_list<std::string_view> values = {}) {
  return filledIn(texts[which].in(language), values);
}

// Two decimals with the sign always shown, so 0.5 becomes "+0.50" and -1.234 becomes "-1.23"; used
// for dx and dy, whose direction matters.
std::string signedText(double value) {
  return fixedText(value, 2, Sign::Always);
}

// The units besides pixels that the instrument gives, lengths first.
std::vector<FigureUnit> physicalUnits(const InstrumentSettings& instrument) {
  // Micrometres are checked first, so their lines come before the arc-second lines. An instrument
  // giving neither unit leaves the list empty, and only pixel lines are written.
  std::vector<FigureUnit> units;
  if (givesMicrometres(instrument)) units.push_back(FigureUnit::Micrometre);
  if (givesArcSeconds(instrument)) units.push_back(FigureUnit::ArcSecond);
  return units;
}

// An offset in `unit`: each part converted on its own, as the angle of a
// part is not the part of the angle.
struct OffsetInUnit {
  std::string dx, dy, distance;
};
// Dereferences inUnit's results, which relies on `unit` coming from physicalUnits for the same
// instrument. dx and dy are signed; the distance is not.
OffsetInUnit offsetIn(const SpotOffset& offset, FigureUnit unit, const InstrumentSettings& instrument) {
  return {signedText(*inUnit(offset.dx, unit, instrument)), signedText(*inUnit(offset.dy, unit, instrument)),
          fixedText(*inUnit(offset.distance, unit, instrument), 2)};
}

}  // namespace

std::string_view unitSymbol(FigureUnit unit) {
  switch (unit) {
    case FigureUnit::Micrometre: return "µm";
    case FigureUnit::ArcSecond: return "″";
    case FigureUnit::Pixel: break;
  }
  return "px";
}

// With a spot, the box gets five pixel lines, then the lines for each physical unit, then one
// warning per flag. Without a spot, it gets one line saying why. The frame-rate line always closes
// the list, so there are at least two lines.
std::vector<std::string> measurementLines(const SpotResult& measured, OverlayCenter center,
                                          double framesPerSecond, const FigureStyle& style) {
  const int language = style.language;
  std::vector<std::string> lines;
  if (const auto& spot = measured.spot) {
    const SpotOffset offset = spotOffset(*spot, center);
    lines.push_back(text(SpotOffsetLine, language, {signedText(offset.dx), signedText(offset.dy)}));
    lines.push_back(text(DistanceLine, language, {fixedText(offset.distance, 2)}));
    lines.push_back(text(DiameterLine, language, {fixedText(spot->halfFluxDiameter, 2)}));
    lines.push_back(text(SharpnessLine, language, {fixedText(spot->sharpness, 1)}));
    lines.push_back(text(SignalToNoiseLine, language, {fixedText(spot->signalToNoise, 1)}));
    for (const FigureUnit unit : physicalUnits(style.instrument)) {
      const OffsetInUnit in = offsetIn(offset, unit, style.instrument);
      lines.push_back(text(OffsetInUnitLine, language, {in.dx, in.dy, in.distance, unitSymbol(unit)}));
      // A diameter is a length on the part; as an angle it says little.
      if (unit == FigureUnit::Micrometre)
        lines.push_back(
            text(DiameterInUnitLine, language,
                 {fixedText(*micrometres(spot->halfFluxDiameter, style.instrument), 2), unitSymbol(unit)}));
    }
    // Each flag adds its own line, so a spot that is both saturated and near the edge shows two
    // warnings, in this order.
    if (spot->flags.saturated) lines.push_back(text(Saturated, language));
    if (spot->flags.nearEdge) lines.push_back(text(NearEdge, language));
    if (spot->flags.lowSignal) lines.push_back(text(LowSignal, language));
  } else if (measured.reason == NoSpotReason::UnsupportedFrame) {
    lines.push_back(text(UnsupportedFrame, language));
  } else {
    lines.push_back(text(NoSpot, language));
  }
  // One decimal, so 29.97 frames per second shows as "30.0".
  lines.push_back(text(FrameRate, language, {fixedText(framesPerSecond, 1)}));
  return lines;
}

// Without a circle, returns only the reason's line with the points collected so far; a reason
// outside the switch gives no lines. With a circle, returns four pixel lines, the short-arc
// warning when due, then two lines per physical unit.
std::vector<std::string> runoutLines(const CircleFitResult& runout, std::size_t trackPoints,
                                     OverlayCenter center, const FigureStyle& style) {
  const int language = style.language;
  const std::string points = std::to_string(trackPoints);
  if (!runout.circle) {
    switch (runout.reason) {
      case NoCircleReason::TooFewPoints: return {text(RunoutCollecting, language, {points})};
      case NoCircleReason::Coincident: return {text(RunoutCoincident, language, {points})};
      case NoCircleReason::Collinear: return {text(RunoutCollinear, language, {points})};
    }
    return {};
  }
  const CircleFit& circle = *runout.circle;
  // The rotation axis is the fitted circle's centre. Its offset from the overlay centre is written
  // like the spot's, with dx and dy signed.
  const SpotOffset axis = offsetFromCenter(circle.center.x, circle.center.y, center);
  std::vector<std::string> lines = {
      text(RunoutRadius, language, {fixedText(circle.radius, 2)}),
      text(RunoutAxis, language, {signedText(axis.dx), signedText(axis.dy), fixedText(axis.distance, 2)}),
      text(RunoutResidual, language, {fixedText(circle.rmsResidual, 2), std::to_string(circle.pointCount)}),
      text(RunoutArc, language, {fixedText(circle.arcDegrees, 0)}),
  };
  // An arc of, say, 60° adds the warning after the arc line; exactly 90° does not.
  if (circle.arcDegrees < shortestTrustedArcDegrees) lines.push_back(text(RunoutShortArc, language));
  for (const FigureUnit unit : physicalUnits(style.instrument)) {
    const std::string_view symbol = unitSymbol(unit);
    lines.push_back(text(RunoutRadiusInUnit, language,
                         {fixedText(*inUnit(circle.radius, unit, style.instrument), 2), symbol,
                          fixedText(*inUnit(circle.rmsResidual, unit, style.instrument), 2), symbol}));
    const OffsetInUnit in = offsetIn(axis, unit, style.instrument);
    lines.push_back(text(RunoutAxisInUnit, language, {in.dx, in.dy, in.distance, symbol}));
  }
  return lines;
}

// Current and best may be absent, and then show as a dash. The scale top keeps at most six
// decimals and no trailing zeros, so 0.5 reads "0.5" and 20 reads "20".
std::string trendLabel(TrendQuantity quantity, const TrendFigures& figures, double scaleTop, FigureUnit unit,
                       int language) {
  const auto value = [](const std::optional<double>& figure) {
    return figure ? fixedText(*figure, 2) : std::string("—");
  };
  const std::string name =
      text(quantity == TrendQuantity::Distance ? TrendDistance : TrendDiameter, language);
  return text(
      TrendLabel, language,
      {name, trimmedFixedText(scaleTop, 6), unitSymbol(unit), value(figures.current), value(figures.best)});
}

// Seconds30 falls out of the switch to the 30-second text, as would any value outside the listed
// spans.
std::string trendSpanLabel(TrendSpan span, int language) {
  switch (span) {
    case TrendSpan::Minutes10: return text(TrendMinutes10, language);
    case TrendSpan::Hours2: return text(TrendHours2, language);
    case TrendSpan::Seconds30: break;
  }
  return text(TrendSeconds30, language);
}

// Each notice wrapper puts the path or reason, as given, into its text's single slot;
// SnapshotBusy's text has no slot.
std::string snapshotSavedNotice(const std::string& picturePath, int language) {
  return text(SnapshotSaved, language, {picturePath});
}

std::string snapshotFailedNotice(const std::string& reason, int language) {
  return text(SnapshotFailed, language, {reason});
}

std::string snapshotBusyNotice(int language) {
  return text(SnapshotBusy, language);
}

std::string logStartedNotice(const std::string& path, int language) {
  return text(LogStarted, language, {path});
}

std::string logStoppedNotice(const std::string& path, int language) {
  return text(LogStopped, language, {path});
}

std::string logFailedNotice(const std::string& reason, int language) {
  return text(LogFailed, language, {reason});
}

// Exposes every row in every language, so a check can walk the whole table without naming the
// enumerators.
std::span<const TextColumns> measurementTexts() {
  return texts;
}
