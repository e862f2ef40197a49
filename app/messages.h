#pragma once

#include <string>
#include <string_view>

// The program's languages, the columns of its text tables: 0 simplified
// Chinese, 1 traditional Chinese, 2 English.
inline constexpr int languageCount = 3;

// The messages the program shows of its own. The first ones end the process;
// the camera's state is told over the picture while it lasts.
enum class MessageKey {
  NoHardware,
  OpenFailed,
  // A camera of a known model whose device this user may not open; the
  // text names the device.
  NoPermission,
  // The camera opened but another program streams from it.
  CameraInUse,
  // The camera offers only formats this program cannot show; the text names
  // them.
  UnsupportedFormat,
  // Over the picture: no frame for a few seconds.
  CameraSilent,
  // Over the picture: the camera was unplugged and is waited for.
  CameraDisconnected,
  // A box: the overlay values could not be saved.
  SaveFailed,
  // In the camera-settings window, when the camera offers no controls.
  NoCameraSettings,
  // Not a message: the number of keys.
  Count,
};

// A box's caption and text; what is told over the picture or in a window
// has no caption.
struct MessageText {
  std::string_view caption;
  std::string_view text;
};

// Caption and text of `key` in the column of `languageIndex` (0 simplified
// Chinese, 1 traditional Chinese, 2 English), as UTF-8. An index outside the
// table reads the simplified Chinese column rather than past the table.
MessageText lookupMessage(MessageKey key, int languageIndex);

// The text with `detail` put in place of its mark: "{device}" (a device
// path) or "{format}" (format names).
std::string messageTextFor(const MessageText& message, std::string_view detail);
