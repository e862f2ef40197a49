#pragma once

#include <span>
#include <string>

#include "measure/centre_proposal.h"
#include "measure/text_columns.h"
#include "overlay/overlay_records.h"
#include "params/focus_calibration.h"
#include "params/instrument_file.h"
#include "params/parameter_files.h"

// The texts of the calibration: the box that asks before the optical
// centre changes, the notices of what came of it, of a missing calibration
// file and of the instrument settings. `language` picks the column.

// The confirmation box: its caption, and what changes (the present centre,
// the new one and the move, with how well the new one is known).
std::string centreConfirmCaption(int language);
std::string centreConfirmYes(int language);
std::string centreConfirmNo(int language);
std::string centreConfirmText(const CentreProposal& proposal, FocusPoint present, int language);

// Why no centre is offered; nothing changes.
std::string centreRefusedNotice(const ProposalResult& result, int language);
// What became of a confirmed centre.
std::string centreWrittenNotice(const FocusWriteResult& result, int language);
std::string centreNotWrittenNotice(const FocusWriteResult& result, int language);

// Over the picture for as long as it lasts: the calibration file read at the
// opening gave no centre, so the overlay counts from `centre`.
std::string calibrationMissingNotice(FocusFileReading reading, FocusPoint centre, int language);

// The instrument settings file: lines not used; the settings saved or not.
std::string instrumentLinesIgnoredNotice(const InstrumentFileReading& reading, int language);
std::string instrumentSavedNotice(int language);
std::string instrumentNotSavedNotice(const std::string& reason, int language);

// Every text of these tables, for a check that no translation is missing.
std::span<const TextColumns> calibrationTexts();

// A coordinate in its shortest exact form: 0, 652.5, 341.25.
std::string coordinateText(float value);
