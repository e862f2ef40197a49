/*
 * Reads the environment through an injected lookup to decide which window platform to force and
 * which display servers must be reachable, and words the error when none is. chooseWindowPlatform
 * sends Wayland sessions that also have an X display to xcb. displayNeed reads the platform list
 * the toolkit will start from, and noDisplayMessage names what was missing.
 */
#include "app/window_platform.h"

#include <string_view>

namespace {

bool isSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// "DISPLAY=:0" or "DISPLAY not set".
std::string variable(const char* name, const EnvironmentLookup& environment) {
  const char* value = environment(name);
  return isSet(value) ? std::string(name) + "=" + value : std::string(name) + " not set";
}

}  // namespace

std::optional<std::string> chooseWindowPlatform(const EnvironmentLookup& environment) {
  // An empty QT_QPA_PLATFORM counts as unset.
  if (isSet(environment("QT_QPA_PLATFORM"))) return std::nullopt;
  const char* session = environment("XDG_SESSION_TYPE");
  const bool wayland =
      (session != nullptr && std::string_view(session) == "wayland") || isSet(environment("WAYLAND_DISPLAY"));
  // Without an X server in the session the toolkit's own choice is the only one that starts.
  if (!wayland || !isSet(environment("DISPLAY"))) return std::nullopt;
  return "xcb";
}

DisplayNeed displayNeed(const std::optional<std::string>& platformArgument,
                        const EnvironmentLookup& environment) {
  const char* chosen = environment("QT_QPA_PLATFORM");
  // A -platform argument takes precedence even when empty, which then leads to the toolkit's own
  // choice below.
  std::string_view platforms = platformArgument ? std::string_view(*platformArgument)
                               : isSet(chosen)  ? std::string_view(chosen)
                                                : std::string_view();
  DisplayNeed need;
  while (!platforms.empty()) {
    const auto end = platforms.find(';');
    // A platform's own settings follow its name after a colon ("vnc:size=800x600").
    const std::string_view entry = platforms.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    // Empty entries, as in "xcb;;wayland", are skipped.
    if (name.empty()) continue;
    // For "xcb;offscreen" the first entry sets x, but the second needs no display and returns an
    // empty need.
    if (name == "xcb")
      need.x = true;
    else if (name.starts_with("wayland"))
      need.wayland = true;
    else
      return {};
  }
  // No platform was named, so the toolkit picks X or Wayland itself and either may be the one
  // missing.
  if (!need.x && !need.wayland) return {true, true};
  return need;
}

std::string noDisplayMessage(DisplayNeed need, const std::optional<std::string>& displayArgument,
                             const EnvironmentLookup& environment) {
  const std::string x =
      "no X server (" +
      (displayArgument ? "-display " + *displayArgument : variable("DISPLAY", environment)) + ")";
  const std::string wayland = "no Wayland compositor (" + variable("WAYLAND_DISPLAY", environment) + ")";
  // With both needed and neither variable set: "no X server (DISPLAY not set) and no Wayland
  // compositor (WAYLAND_DISPLAY not set)".
  const std::string missing = need.x && need.wayland ? x + " and " + wayland : need.x ? x : wayland;
  return "varnix: no display to open the windows on: " + missing + " could be reached";
}
