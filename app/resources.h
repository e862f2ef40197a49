#pragma once

#include <optional>

#include "app/version_record.h"

// The program's Qt resources (icon, version data) live in a static library,
// whose registration the linker may drop; this pulls it in.
void ensureResources();

inline constexpr const char* appIconResource = ":/varnix.png";
inline constexpr const char* versionResource = ":/version.txt";

// The version data compiled into the program. Needs no QApplication, so
// --version answers before the toolkit starts.
std::optional<VersionRecord> readVersionRecord();
