#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "camera/camera_system_factory.h"

// What the command line asks for: a run, or only the usage or the version.
enum class CommandRequest { Run, Help, Version };

// The program's own options, and the two of Qt's that decide where the
// windows go. Without options the program reads no arguments at all.
struct CommandLineOptions {
  CommandRequest request = CommandRequest::Run;
  std::optional<std::string> simulatedCameraName;
  std::optional<std::string> simulatedSource;
  // Column of the program's texts: 0 zh-CN (the default), 1 zh-TW, 2 en.
  int languageIndex = 0;
  // Qt's -platform and -display, when given. Qt takes them itself; the
  // program looks at them to know whether a display is needed and which.
  std::optional<std::string> qtPlatform;
  std::optional<std::string> qtDisplay;
};

// Parses the whole command line without the program name (argv[1] onwards),
// before Qt has seen it. Qt's own options (-platform NAME, -style NAME, ...)
// are passed over as Qt would take them; the rest must be ours. --help and
// --version end the parse where they stand. On error returns nullopt and
// sets `error` to a message with the usage text, for stderr and exit code 2.
std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& commandLine,
                                                   std::string& error);

// The usage with every option, as --help prints it.
std::string_view usageText();

// What the options ask of the camera system.
CameraSystemOptions cameraSystemOptions(const CommandLineOptions& options);
