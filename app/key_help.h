#pragma once

#include <span>
#include <string>
#include <vector>

#include "measure/text_columns.h"

// The list of the video window's keys and mouse actions that F1 shows over
// the picture, a line each, in the column of `language`.
std::vector<std::string> keyHelpLines(int language);

// Every line of the list, for a check that no translation is missing.
std::span<const TextColumns> keyHelpTexts();
