#include "app/display_probe.h"

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The connection Qt's X11 platform makes: xcb_connect honours DISPLAY (or
// the name given), the local socket or TCP, and the X authority file, so a
// server that would refuse Qt refuses this too.
bool xServerReachable(const char* displayName) {
  xcb_connection_t* connection = xcb_connect(displayName, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

void logNothing(const char* /*format*/, va_list /*arguments*/) {}

// What libwayland's own handler does.
void logToStandardError(const char* format, va_list arguments) {
  std::vfprintf(stderr, format, arguments);
}

// libwayland finds the compositor's socket from WAYLAND_DISPLAY ("wayland-0"
// when unset) in XDG_RUNTIME_DIR, as Qt's Wayland platform will. A socket
// handed over in WAYLAND_SOCKET is taken by the first connection, which must
// be the toolkit's, so it counts as reachable untried.
bool waylandCompositorReachable() {
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && *socket != '\0') return true;
  // A missing XDG_RUNTIME_DIR is logged; the line about no display says enough.
  wl_log_set_handler_client(logNothing);
  wl_display* display = wl_display_connect(nullptr);
  wl_log_set_handler_client(logToStandardError);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

}  // namespace

bool displayReachable(DisplayNeed need, const char* xDisplayName) {
  return (need.x && xServerReachable(xDisplayName)) || (need.wayland && waylandCompositorReachable());
}
