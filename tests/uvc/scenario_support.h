#pragma once

// What the scenarios of uvc_scenarios share: checks that print what failed,
// and the dialog run with stages. Each scenario prints what it saw, one fact
// a line.

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/varnix_dlg.h"
#include "res/control_ids.h"
#include "tests/staged_run.h"
#include "tests/thread_count.h"

namespace uvc_scenario {

inline int failures = 0;

inline void check(bool condition, const char* what) {
  if (condition) return;
  std::printf("FAIL: %s\n", what);
  ++failures;
}

using ::threadCount;

// Opens the camera and runs the dialog modally with the stages; a stage
// never reached ends the process with exit code 2.
inline void runScenarioStages(CVarnixDlg& dialog, std::vector<Stage> stages) {
  runStages(
      dialog, std::move(stages), 90000,
      [](std::size_t stage) {
        std::printf("stage %zu was never reached\n", stage);
        std::fflush(nullptr);
        std::_Exit(2);
      },
      [&dialog] { dialog.SendCommand(ctl::OpenCamera); });
}

}  // namespace uvc_scenario
