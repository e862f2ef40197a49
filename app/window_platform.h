#pragma once

#include <functional>
#include <optional>
#include <string>

// The variables of the environment that decide where the windows go, each
// null when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The window-system platform the toolkit must use, or none to leave the
// choice to it. A Wayland session lets no window place itself, and both
// windows are placed where the program wants them; so there the program runs
// through the session's X server (XWayland) when it has one. A platform the
// user chose (QT_QPA_PLATFORM) always wins.
std::optional<std::string> chooseWindowPlatform(const EnvironmentLookup& environment);

// The display servers the toolkit's platform can open its windows on; neither
// for a platform that needs no display (offscreen, vnc, eglfs, ...).
struct DisplayNeed {
  bool x = false;
  bool wayland = false;
};

// What the platform the toolkit will start needs: the one named by Qt's
// -platform, else by QT_QPA_PLATFORM, else the toolkit's own choice, which is
// X or Wayland. A list ("wayland;xcb") starts on any of its entries, so one
// entry that needs no display makes the list need none.
DisplayNeed displayNeed(const std::optional<std::string>& platformArgument,
                        const EnvironmentLookup& environment);

// The line that says none of the displays in `need` could be reached, naming
// what each was looked for by (DISPLAY, Qt's -display, WAYLAND_DISPLAY).
std::string noDisplayMessage(DisplayNeed need, const std::optional<std::string>& displayArgument,
                             const EnvironmentLookup& environment);
