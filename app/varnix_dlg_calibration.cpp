#include <QMessageBox>
#include <cerrno>
#include <cstring>

#include "app/app_globals.h"
#include "app/instrument_dialog.h"
#include "app/measure_and_snapshot.h"
#include "app/varnix_dlg.h"
#include "measure/calibration_text.h"
#include "params/focus_calibration.h"
#include "params/instrument_file.h"
#include "params/parameter_files.h"
#include "platform/confirm_box.h"
#include "video/movie.h"

// The instrument's settings and the optical centre, from the video window's
// keys I, C and Shift+C. Each asks in a window of its own over the video
// window, which leaves the picture running behind it.

void CVarnixDlg::loadInstrumentSettings() {
  const InstrumentFileReading reading = ::loadInstrumentSettings(instrumentFileName);
  measureAndSnapshot->setInstrument(reading.settings);
  if (!reading.ignored.empty())
    measureAndSnapshot->tellUser(instrumentLinesIgnoredNotice(reading, languageIndex), true);
}

void CVarnixDlg::OnInstrumentSettings() {
  if (!measureAndSnapshot || videoWindow == nullptr || videoWindow->window() == nullptr) return;
  // One at a time: a second I brings the open one forward.
  if (instrumentDialog) {
    instrumentDialog->raise();
    instrumentDialog->activateWindow();
    return;
  }
  instrumentDialog =
      openInstrumentDialog(measureAndSnapshot->instrument(), languageIndex, videoWindow->window(),
                           [this](const InstrumentSettings& settings) { applyInstrument(settings); });
}

void CVarnixDlg::applyInstrument(const InstrumentSettings& settings) {
  if (!measureAndSnapshot) return;
  // The settings apply at once, even when the file cannot keep them: the
  // user said what they are.
  measureAndSnapshot->setInstrument(settings);
  errno = 0;
  if (saveInstrumentSettings(instrumentFileName, settings))
    measureAndSnapshot->tellUser(instrumentSavedNotice(languageIndex), false);
  else
    measureAndSnapshot->tellUser(
        instrumentNotSavedNotice(errno != 0 ? std::strerror(errno) : "write failed", languageIndex), true);
}

void CVarnixDlg::OnCentreFromRunout() {
  if (measureAndSnapshot) offerCentre(measureAndSnapshot->centreFromRunout());
}

void CVarnixDlg::OnCentreFromSpot() {
  if (measureAndSnapshot) offerCentre(measureAndSnapshot->centreFromSpots(MeasureAndSnapshot::Clock::now()));
}

void CVarnixDlg::offerCentre(const ProposalResult& result) {
  if (!result.proposal) {
    measureAndSnapshot->tellUser(centreRefusedNotice(result, languageIndex), true);
    return;
  }
  if (videoWindow == nullptr || videoWindow->window() == nullptr || centreBox) return;
  const CentreProposal proposal = *result.proposal;
  centreBox = askToConfirm(*videoWindow, centreConfirmText(proposal, focusPoint, languageIndex),
                           centreConfirmCaption(languageIndex),
                           {centreConfirmYes(languageIndex), centreConfirmNo(languageIndex)},
                           [this, proposal](bool confirmed) {
                             if (confirmed) setCentre(proposal);
                           });
}

void CVarnixDlg::setCentre(const CentreProposal& proposal) {
  const FocusWriteResult result = writeFocusPointKeepingOld(
      focusFileName, proposal.centre.x, proposal.centre.y, std::chrono::system_clock::now());
  if (result.written) {
    // The overlay, the box, the run-out and the log count from it on the next pass.
    focusPoint = result.focusPoint;
    focusFileReading = FocusFileReading::Read;
  }
  if (!measureAndSnapshot) return;
  measureAndSnapshot->tellUser(result.written ? centreWrittenNotice(result, languageIndex)
                                              : centreNotWrittenNotice(result, languageIndex),
                               !result.written);
}

std::string CVarnixDlg::calibrationNotice() const {
  return calibrationMissingNotice(focusFileReading, focusPoint, languageIndex);
}
