/*
 * Builds the confirmation texts and notices about the optical centre and the instrument file, each
 * in three languages. Each message is a row of the texts table, picked by the Text enum;
 * in(language) chooses the column, and filledIn puts the values into its {} places in order.
 * Callers turn their results (proposals, refusals, write results and file readings) into strings
 * here, so the wording of a message lives in one place.
 */
#include "measure/calibration_text.h"

#include <array>
#include <charconv>

#include "measure/number_text.h"

namespace {

// Each enumerator indexes the row at its own position in texts, so a new message needs its row at
// the same place; TextCount gives the table's size.
enum Text : std::size_t {
  ConfirmCaption,
  ConfirmYes,
  ConfirmNo,
  ConfirmFromCircle,
  ConfirmFromMean,
  RefusedNoCircle,
  RefusedShortArc,
  RefusedTooFew,
  RefusedFlagged,
  WrittenKeepingOld,
  WrittenFirst,
  NotWritten,
  CalibrationMissing,
  CalibrationUnreadable,
  InstrumentLinesIgnored,
  InstrumentSaved,
  InstrumentNotSaved,
  TextCount,
};

// Each row carries the same {} places in the same order in all three columns, because one value
// list fills whichever column is chosen; the circle confirmation, for instance, takes seven values
// in each language.
constexpr std::array<TextColumns, TextCount> texts = {{
    {"设置光学中心", "設置光學中心", "Set the optical centre"},
    {"设置", "設置", "Set"},
    {"取消", "取消", "Cancel"},
    {"当前中心 {}\n新的中心 {}（跳动圆的圆心）\n移动 dx {}  dy {} px\n残差 RMS {} px，{} 点，转动角度 {}°\n\n"
     "原 focus.txt 将保留为带日期的副本。是否设置？",
     "當前中心 {}\n新的中心 {}（跳動圓的圓心）\n移動 dx {}  dy {} px\n殘差 RMS {} px，{} 點，轉動角度 {}°\n\n"
     "原 focus.txt 將保留為帶日期的副本。是否設置？",
     "Present centre {}\nNew centre {} (the run-out circle's centre)\nMove dx {}  dy {} px\n"
     "Residual RMS {} px, {} points, turned {}°\n\n"
     "The present focus.txt is kept as a dated copy. Set the new centre?"},
    {"当前中心 {}\n新的中心 {}（最近一秒 {} 次测量的平均位置）\n移动 dx {}  dy {} px\n离散 {} px\n\n"
     "原 focus.txt 将保留为带日期的副本。是否设置？",
     "當前中心 {}\n新的中心 {}（最近一秒 {} 次測量的平均位置）\n移動 dx {}  dy {} px\n離散 {} px\n\n"
     "原 focus.txt 將保留為帶日期的副本。是否設置？",
     "Present centre {}\nNew centre {} (the mean of the last second's {} measurements)\nMove dx {}  dy {} "
     "px\n"
     "Spread {} px\n\nThe present focus.txt is kept as a dated copy. Set the new centre?"},
    {"没有跳动圆：按 R 采集，转动至少半圈，中心未改变", "沒有跳動圓：按 R 採集，轉動至少半圈，中心未改變",
     "No run-out circle: press R and turn at least half a turn; the centre is unchanged"},
    {"转动角度 {}° 不足 180°，中心未改变", "轉動角度 {}° 不足 180°，中心未改變",
     "The turn covers {}°, less than 180°; the centre is unchanged"},
    {"最近一秒只有 {} 次测量，至少需要 {} 次（按 M 开启测量），中心未改变",
     "最近一秒只有 {} 次測量，至少需要 {} 次（按 M 開啟測量），中心未改變",
     "Only {} measurements in the last second, {} needed (M switches the measurement on); the centre is "
     "unchanged"},
    {"最近一秒有 {} 次测量带警告，中心未改变", "最近一秒有 {} 次測量帶警告，中心未改變",
     "{} of the last second's measurements carry a warning; the centre is unchanged"},
    {"光学中心已设为 {}，原文件保留为 {}", "光學中心已設為 {}，原文件保留為 {}",
     "The optical centre is now {}; the old file is kept as {}"},
    {"光学中心已设为 {}，已写入 {}", "光學中心已設為 {}，已寫入 {}",
     "The optical centre is now {}, written to {}"},
    {"光学中心未改变：{}", "光學中心未改變：{}", "The optical centre is unchanged: {}"},
    {"未找到标定文件 focus.txt，中心为 {}", "未找到標定文件 focus.txt，中心為 {}",
     "Calibration file focus.txt not found, the centre is {}"},
    {"标定文件 focus.txt 无法读取，中心为 {}", "標定文件 focus.txt 無法讀取，中心為 {}",
     "Calibration file focus.txt cannot be read, the centre is {}"},
    {"instrument.txt 第 {} 行无法使用，已忽略", "instrument.txt 第 {} 行無法使用，已忽略",
     "instrument.txt: line {} ignored"},
    {"仪器设置已保存到 instrument.txt", "儀器設置已保存到 instrument.txt",
     "Instrument settings saved to instrument.txt"},
    {"仪器设置已生效，但 instrument.txt 保存失败：{}", "儀器設置已生效，但 instrument.txt 保存失敗：{}",
     "The instrument settings apply, but instrument.txt could not be saved: {}"},
}};

// The values are views, so the strings behind them must outlive the call, as the named locals in
// the callers do.
std::string text(Text which, int language, std::initializer_list<std::string_view> values = {}) {
  return filledIn(texts[which].in(language), values);
}

// The same form serves present, proposed and written centres, so they read alike in one message.
std::string pointText(double x, double y) {
  return "(" + fixedText(x, 3) + ", " + fixedText(y, 3) + ")";
}

}  // namespace

std::string coordinateText(float value) {
  std::array<char, 32> digits{};
  // to_chars with no format gives the shortest text that reads back as the same float, so 512.5f
  // shows as 512.5; a failed conversion shows as "?".
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() ? std::string(digits.data(), end) : std::string("?");
}

std::string centreConfirmCaption(int language) {
  return text(ConfirmCaption, language);
}

std::string centreConfirmYes(int language) {
  return text(ConfirmYes, language);
}

std::string centreConfirmNo(int language) {
  return text(ConfirmNo, language);
}

std::string centreConfirmText(const CentreProposal& proposal, FocusPoint present, int language) {
  const std::string now = pointText(present.x, present.y);
  const std::string next = pointText(proposal.centre.x, proposal.centre.y);
  // The move is new minus present, so a positive dx means the centre moves toward larger x.
  const std::string dx = fixedText(proposal.centre.x - present.x, 3, Sign::Always);
  const std::string dy = fixedText(proposal.centre.y - present.y, 3, Sign::Always);
  const std::string spread = fixedText(proposal.spread, 3);
  const std::string count = std::to_string(proposal.count);
  // proposal.spread fills the residual RMS in the circle text and the spread in the mean text; the
  // mean text puts the count before the move, matching its own {} order.
  if (proposal.source == CentreProposal::Source::RunoutCircle)
    return text(ConfirmFromCircle, language,
                {now, next, dx, dy, spread, count, fixedText(proposal.arcDegrees, 0)});
  return text(ConfirmFromMean, language, {now, next, count, dx, dy, spread});
}

std::string centreRefusedNotice(const ProposalResult& result, int language) {
  switch (result.refusal) {
    case ProposalRefusal::NoCircle: return text(RefusedNoCircle, language);
    case ProposalRefusal::ShortArc: return text(RefusedShortArc, language, {fixedText(result.arcDegrees, 0)});
    case ProposalRefusal::TooFewSpots:
      return text(RefusedTooFew, language,
                  {std::to_string(result.spots), std::to_string(fewestSpotsForMean)});
    case ProposalRefusal::FlaggedSpots:
      return text(RefusedFlagged, language, {std::to_string(result.flagged)});
  }
  // An empty string for any refusal the switch does not name.
  return {};
}

std::string centreWrittenNotice(const FocusWriteResult& result, int language) {
  const std::string centre = pointText(result.focusPoint.x, result.focusPoint.y);
  // An empty keptAs means no earlier file was kept, so the notice names focusFileName; otherwise
  // only the copy's file name is shown, without its folder.
  if (result.keptAs.empty()) return text(WrittenFirst, language, {centre, focusFileName});
  return text(WrittenKeepingOld, language, {centre, result.keptAs.filename().string()});
}

std::string centreNotWrittenNotice(const FocusWriteResult& result, int language) {
  return text(NotWritten, language, {result.error});
}

std::string calibrationMissingNotice(FocusFileReading reading, FocusPoint centre, int language) {
  // A file that was read gives no notice. Otherwise the centre in use is shown through
  // coordinateText, exactly as stored, rather than with three decimals like the proposed points.
  if (reading == FocusFileReading::Read) return {};
  const std::string point = "(" + coordinateText(centre.x) + ", " + coordinateText(centre.y) + ")";
  return text(reading == FocusFileReading::Missing ? CalibrationMissing : CalibrationUnreadable, language,
              {point});
}

std::string instrumentLinesIgnoredNotice(const InstrumentFileReading& reading, int language) {
  // No ignored lines, no notice; ignoredLineNumbers puts all the line numbers into the one {}
  // place.
  if (reading.ignored.empty()) return {};
  return text(InstrumentLinesIgnored, language, {ignoredLineNumbers(reading.ignored)});
}

std::string instrumentSavedNotice(int language) {
  return text(InstrumentSaved, language);
}

std::string instrumentNotSavedNotice(const std::string& reason, int language) {
  return text(InstrumentNotSaved, language, {reason});
}

// A read-only view of the static table, so it stays valid for as long as the program runs.
std::span<const TextColumns> calibrationTexts() {
  return texts;
}
