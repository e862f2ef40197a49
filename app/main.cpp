#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/display_probe.h"
#include "app/frame_memory.h"
#include "app/opencv_threads.h"
#include "app/resources.h"
#include "app/utf8_locale.h"
#include "app/varnix_app.h"
#include "app/window_platform.h"
#include "camera/camera_system_factory.h"
#include "platform/icon.h"

namespace {

// Exit codes besides 0: no display (or a toolkit that cannot start), and a
// command line that is not understood.
constexpr int exitNoDisplay = 1;
constexpr int exitUsage = 2;

QtMessageHandler toolkitHandler = nullptr;

// Qt ends the process with abort(), dumping core, when its platform cannot
// start: a display gone since it was checked, a platform plugin missing.
// That is a start that cannot go on, not a fault of the program, so while
// the toolkit starts it ends the way a missing display does.
void endFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    toolkitHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "varnix: %s\n", qUtf8Printable(message));
  std::fflush(stderr);
  std::_Exit(exitNoDisplay);
}

// Prints what --help and --version print and gives the exit code. A write
// that fails (a full disk, a closed terminal) is said and is a failure, as
// with any Unix tool.
int printWithExitCode(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return EXIT_SUCCESS;
  std::fputs("varnix: cannot write to standard output\n", stderr);
  return EXIT_FAILURE;
}

int printVersion() {
  const auto version = readVersionRecord();
  if (!version) {
    std::fputs("varnix: the program's version data is missing\n", stderr);
    return EXIT_FAILURE;
  }
  return printWithExitCode("varnix " + version->productVersion + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  keepFrameMemoryInFewHeaps();
  useOpenCvThreadCountFromEnvironment();
  // The command line is read before the toolkit starts, so --help and
  // --version answer without a display, and a missing display is said
  // before Qt's platform plugin would abort on it.
  std::string usageError;
  const auto options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), usageError);
  if (!options) {
    std::fputs(usageError.c_str(), stderr);
    return exitUsage;
  }
  if (options->request == CommandRequest::Help) return printWithExitCode(usageText());
  if (options->request == CommandRequest::Version) return printVersion();

  const EnvironmentLookup environment = [](const char* name) { return std::getenv(name); };
  // Decided before the toolkit starts, which reads it once.
  if (const auto platform = chooseWindowPlatform(environment))
    ::setenv("QT_QPA_PLATFORM", platform->c_str(), 0);
  if (const DisplayNeed need = displayNeed(options->qtPlatform, environment);
      (need.x || need.wayland) &&
      !displayReachable(need, options->qtDisplay ? options->qtDisplay->c_str() : nullptr)) {
    std::fprintf(stderr, "%s\n", noDisplayMessage(need, options->qtDisplay, environment).c_str());
    return exitNoDisplay;
  }

  toolkitHandler = qInstallMessageHandler(endFailedStart);
  QApplication application(argc, argv);
  qInstallMessageHandler(toolkitHandler);
  useUtf8CharacterType();
  languageIndex = options->languageIndex;

  ensureResources();
  QApplication::setApplicationName(QStringLiteral("varnix"));
  // Lets the window system match our windows to the installed launcher entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(VARNIX_APP_ID));
  if (const auto version = readVersionRecord())
    QApplication::setApplicationVersion(QString::fromStdString(version->productVersion));
  const Icon icon = LoadIcon(appIconResource);
  if (!icon.isNull()) QApplication::setWindowIcon(icon.qicon());

  const std::unique_ptr<CameraSystem> cameraSystem = makeCameraSystem(cameraSystemOptions(*options));
  CVarnixApp theApp(*cameraSystem);
  theApp.InitInstance();
  return 0;
}
