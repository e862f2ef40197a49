#pragma once

// Scenarios of the real program on cameras that misbehave as real ones do:
// frames cut short or with corrupted headers, frames with restart markers
// decoded in bands, a late first frame, a camera that never sends, one that
// is unplugged and comes back, monochrome cameras. The camera's faults come
// from the FAKEUVC_* settings the test gives; each scenario prints what it
// saw and checks what must hold.
//
//   whole-frames      only whole frames are presented (truncate:3)
//   huge-header       frames announcing 65500 x 65500 are skipped (hugeheader:4)
//   restart-bands     frames with restart markers decode in bands to the camera's
//                     picture, in order; cut ones are skipped (restart:1,truncate:5)
//   late-first-frame  the view is sized by a first frame that comes late
//   silent            the picture says so, and the close button still works
//   replug            unplugged and back: the picture resumes, overlay and view kept
//   monochrome        a GREY or Y16 camera shows its picture under the colour overlay

#include <string>

inline constexpr int unknownScenario = -1;
inline constexpr const char* faultyCameraScenarioNames =
    "whole-frames|huge-header|restart-bands|late-first-frame|silent|replug|monochrome";

// The scenario's exit code, or unknownScenario for a name not among these.
int runFaultyCameraScenario(const std::string& name);
