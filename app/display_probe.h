#pragma once

#include "app/window_platform.h"

// Whether one of the displays in `need` answers, found the way the toolkit's
// platform will look for it, before the toolkit starts: its platform plugin
// aborts the process when it finds none. `xDisplayName` is Qt's -display, or
// null for DISPLAY. Connects and disconnects at once; opens no window.
bool displayReachable(DisplayNeed need, const char* xDisplayName);
