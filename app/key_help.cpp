/*
 * Holds the F1 list of the video window's keys and mouse actions as one fixed table, a row per
 * line and a column per language. keyHelpLines copies one column of every row, in the table's
 * order, into owned strings. keyHelpTexts hands out the whole table so a check can see every
 * column.
 */
#include "app/key_help.h"

#include <array>

namespace {

constexpr std::array<TextColumns, 12> lines = {{
    {"按键（F1 隐藏）", "按鍵（F1 隱藏）", "Keys (F1 hides this list)"},
    {"M  测量光斑 开/关", "M  測量光斑 開/關", "M  spot measurement on/off"},
    {"R  采集跳动 开/关，Shift+R 清空", "R  採集跳動 開/關，Shift+R 清空",
     "R  collect the run-out on/off, Shift+R empties it"},
    {"T  趋势 30 秒 → 10 分钟 → 2 小时 → 关", "T  趨勢 30 秒 → 10 分鐘 → 2 小時 → 關",
     "T  trend 30 s → 10 min → 2 h → off"},
    {"L  测量记录（每帧一行）开/关", "L  測量記錄（每幀一行）開/關",
     "L  measurement log, a row a frame, on/off"},
    {"Shift+L  测量记录（每秒一行）开/关", "Shift+L  測量記錄（每秒一行）開/關",
     "Shift+L  measurement log, a row a second, on/off"},
    {"Ctrl+S  快照", "Ctrl+S  快照", "Ctrl+S  snapshot"},
    {"I  仪器设置（像元尺寸、放大倍率、焦距）", "I  儀器設置（像元尺寸、放大倍率、焦距）",
     "I  instrument settings (pixel pitch, magnification, focal length)"},
    {"C  由跳动圆设置光学中心", "C  由跳動圓設置光學中心", "C  optical centre from the run-out circle"},
    {"Shift+C  由最近一秒的光斑设置光学中心", "Shift+C  由最近一秒的光斑設置光學中心",
     "Shift+C  optical centre from the last second's spot"},
    {"滚轮、左键双击、右键双击  放大、缩小", "滾輪、左鍵雙擊、右鍵雙擊  放大、縮小",
     "Wheel, left and right double click  zoom in, zoom out"},
    {"左键拖动、滚动条  移动画面", "左鍵拖動、捲軸  移動畫面",
     "Left-button drag, scroll bars  move the view"},
}};

}  // namespace

std::vector<std::string> keyHelpLines(int language) {
  std::vector<std::string> text;
  text.reserve(lines.size());
  // One string per table row, in table order, so the list shown always has as many lines as the
  // table has rows.
  for (const TextColumns& line : lines) text.emplace_back(line.in(language));
  return text;
}

// The span views the static table itself, so it stays valid for the whole run.
std::span<const TextColumns> keyHelpTexts() {
  return lines;
}
