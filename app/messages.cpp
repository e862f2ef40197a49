/*
 * Holds every message the program shows of its own in one compile-time table, with a row per
 * MessageKey and a caption and text for each language. lookupMessage indexes that table by key and
 * language. messageTextFor fills a placeholder in the chosen text with a detail from the caller. A
 * static check ties the rows to the enum, so a key added without its row, or out of order, fails
 * to build.
 */
#include "app/messages.h"

#include <array>

namespace {

// The placeholders a message text may carry, tried in this order.
constexpr std::string_view detailMarks[] = {"{device}", "{format}"};

struct Row {
  MessageKey key;
  std::array<MessageText, languageCount> columns;
};

// One row per key, in the order of MessageKey, the languages side by side.
constexpr Row table[] = {
    {MessageKey::NoHardware,
     {{
         {"异常", "未检测到硬件，请检查连接状态后重新打开应用程序"},
         {"異常", "未檢測到硬件，請檢查連接狀態後重新打開應用程序"},
         {"abnormal", "No hardware detected, please check the connection status and re open the application"},
     }}},
    // There was never a translation of this one; every language shows it as is.
    {MessageKey::OpenFailed,
     {{
         {"异常", "打开摄像头失败"},
         {"异常", "打开摄像头失败"},
         {"异常", "打开摄像头失败"},
     }}},
    // Linux gives cameras to the "video" group; a new membership counts only
    // from the next login.
    {MessageKey::NoPermission,
     {{
         {"异常", "没有权限打开摄像头 {device}，请将当前用户加入 video 组，然后注销并重新登录"},
         {"異常", "沒有權限打開攝像頭 {device}，請將當前用戶加入 video 組，然後註銷並重新登錄"},
         {"abnormal",
          "No permission to open the camera {device}, please add your user to the video group, then log out "
          "and log in again"},
     }}},
    {MessageKey::CameraInUse,
     {{
         {"异常", "摄像头正被其他程序使用，请关闭该程序后重新打开应用程序"},
         {"異常", "攝像頭正被其他程序使用，請關閉該程序後重新打開應用程序"},
         {"abnormal",
          "The camera is in use by another program, please close that program and re open the application"},
     }}},
    {MessageKey::UnsupportedFormat,
     {{
         {"异常", "摄像头格式 {format} 不受支持"},
         {"異常", "攝像頭格式 {format} 不受支持"},
         {"abnormal", "The camera format {format} is not supported"},
     }}},
    {MessageKey::CameraSilent,
     {{
         {"", "摄像头没有送来画面"},
         {"", "攝像頭沒有送來畫面"},
         {"", "The camera is sending no picture"},
     }}},
    {MessageKey::CameraDisconnected,
     {{
         {"", "摄像头已断开，正在等待重新连接"},
         {"", "攝像頭已斷開，正在等待重新連接"},
         {"", "The camera was disconnected, waiting for it to come back"},
     }}},
    {MessageKey::SaveFailed,
     {{
         {"异常", "保存参数失败"},
         {"異常", "保存參數失敗"},
         {"abnormal", "Saving the parameters failed"},
     }}},
    {MessageKey::NoCameraSettings,
     {{
         {"", "此摄像头没有可调节的设置"},
         {"", "此攝像頭沒有可調節的設置"},
         {"", "This camera has no settings to adjust"},
     }}},
};

// Checked at compile time: row i must carry key i, and the row count must equal MessageKey::Count.
// That is what lets lookupMessage index the table directly by the key's value.
constexpr bool rowsFollowTheKeys() {
  for (std::size_t i = 0; i < std::size(table); ++i)
    if (table[i].key != static_cast<MessageKey>(i)) return false;
  return std::size(table) == static_cast<std::size_t>(MessageKey::Count);
}
static_assert(rowsFollowTheKeys(), "one row per key, in the order of MessageKey");

}  // namespace

MessageText lookupMessage(MessageKey key, int languageIndex) {
  const auto row = static_cast<std::size_t>(key);
  // A key cast from a value outside the enum gives an empty caption and text instead of reading
  // past the table.
  if (row >= std::size(table)) return {};
  // A negative or too large language index, for instance 5, falls back to column 0.
  const auto column =
      static_cast<std::size_t>((languageIndex >= 0 && languageIndex < languageCount) ? languageIndex : 0);
  return table[row].columns[column];
}

std::string messageTextFor(const MessageText& message, std::string_view detail) {
  std::string text(message.text);
  for (const std::string_view mark : detailMarks)
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), detail);
  return text;
}
