/*
 * Tests of the choices made around starting Qt. chooseWindowPlatform picks a platform for the
 * session, displayNeed says which display servers a platform choice requires, and noDisplayMessage
 * words the error when none can be reached. Each takes the environment as a lookup function, so
 * the tests feed it from a map instead of the process environment.
 */
#include "app/window_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Either XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY marks a Wayland session, which gets "xcb"
// only when DISPLAY is set and not empty. A non-empty QT_QPA_PLATFORM leaves the choice to the
// user. X11, text-console and empty environments get nullopt as well.
TEST(ChooseWindowPlatform, RunsAWaylandSessionThroughItsXServerUnlessTheUserChose) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Environment environment;
    std::optional<std::string> platform;
  } cases[] = {
      {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, std::nullopt},
      {"Wayland session with XWayland",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       "xcb"},
      {"Wayland display without a session type",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}},
       "xcb"},
      {"Wayland session type without a display name",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       "xcb"},
      {"Wayland session without XWayland",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       std::nullopt},
      {"Wayland session with an empty DISPLAY",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}},
       std::nullopt},
      {"the user chose Wayland",
       {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       std::nullopt},
      {"the user chose offscreen",
       {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       std::nullopt},
      {"an empty choice is no choice",
       {{"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       "xcb"},
      {"a text console", {{"XDG_SESSION_TYPE", "tty"}}, std::nullopt},
      {"nothing set", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Answers nullptr for an unset variable, as getenv does, and otherwise a pointer into the
    // case's map, which lasts as long as the case.
    const auto lookup = [&c](const char* name) -> const char* {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(chooseWindowPlatform(lookup), c.platform) << c.name;
  }
}

namespace {

using Environment = std::map<std::string, std::string>;

// The lambda holds the map by reference, so the map must outlive the returned lookup. Each use
// here passes it straight into the call being tested, which keeps that true.
EnvironmentLookup lookupIn(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
}

}  // namespace

// A -platform argument wins over QT_QPA_PLATFORM. Text after ':' is ignored. In a ';' list, one
// entry needing no display makes neither needed, as with "xcb;offscreen"; otherwise the entries'
// needs add up. An unset or empty choice needs both.
TEST(DisplayNeed, FollowsThePlatformQtWillStart) {
  const struct {
    const char* name;
    std::optional<std::string> platformArgument;
    Environment environment;
    bool x;
    bool wayland;
  } cases[] = {
      {"Qt's own choice", std::nullopt, {}, true, true},
      {"an empty choice is no choice", std::nullopt, {{"QT_QPA_PLATFORM", ""}}, true, true},
      {"X", std::nullopt, {{"QT_QPA_PLATFORM", "xcb"}}, true, false},
      {"Wayland", std::nullopt, {{"QT_QPA_PLATFORM", "wayland"}}, false, true},
      {"Wayland through EGL", std::nullopt, {{"QT_QPA_PLATFORM", "wayland-egl"}}, false, true},
      {"either, in turn", std::nullopt, {{"QT_QPA_PLATFORM", "wayland;xcb"}}, true, true},
      {"a platform's settings", std::nullopt, {{"QT_QPA_PLATFORM", "xcb:nograb"}}, true, false},
      {"no display at all", std::nullopt, {{"QT_QPA_PLATFORM", "offscreen"}}, false, false},
      {"a display of its own", std::nullopt, {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, false, false},
      {"a list that can start without one",
       std::nullopt,
       {{"QT_QPA_PLATFORM", "xcb;offscreen"}},
       false,
       false},
      {"-platform over the variable", "offscreen", {{"QT_QPA_PLATFORM", "xcb"}}, false, false},
      {"-platform xcb", "xcb", {{"QT_QPA_PLATFORM", "offscreen"}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayNeed need = displayNeed(c.platformArgument, lookupIn(c.environment));
    EXPECT_EQ(need.x, c.x);
    EXPECT_EQ(need.wayland, c.wayland);
  }
}

// Each needed display is named with where it was looked for: "-display" over DISPLAY, or "not set"
// for an unset variable. A display not needed goes unnamed, so WAYLAND_DISPLAY stays out when only
// X is needed, even when it is set.
TEST(NoDisplayMessage, IsOneLineNamingWhereEachDisplayWasLookedFor) {
  const struct {
    DisplayNeed need;
    std::optional<std::string> displayArgument;
    Environment environment;
    const char* expected;
  } cases[] = {
      {{true, true},
       std::nullopt,
       {},
       "varnix: no display to open the windows on: no X server (DISPLAY not set) and no Wayland compositor "
       "(WAYLAND_DISPLAY not set) could be reached"},
      {{true, false},
       std::nullopt,
       {{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       "varnix: no display to open the windows on: no X server (DISPLAY=:7) could be reached"},
      {{true, false},
       ":9",
       {{"DISPLAY", ":7"}},
       "varnix: no display to open the windows on: no X server (-display :9) could be reached"},
      {{false, true},
       std::nullopt,
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-1"}},
       "varnix: no display to open the windows on: no Wayland compositor (WAYLAND_DISPLAY=wayland-1) could "
       "be "
       "reached"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(noDisplayMessage(c.need, c.displayArgument, lookupIn(c.environment)), c.expected);
}
