/*
 * Turns the FAKEUVC_* environment variables into one Settings record, built on the first call to
 * settings() and kept for the life of the process. Each variable is parsed into a copy of the
 * record, and the copy replaces it only when the whole value parses, so a bad value is reported
 * through warn and leaves the earlier values in place. The offered formats are read before the
 * starting format, so the start defaults to the first code offered, and faults are read last.
 * Small helpers split on a separator, trim blanks and parse whole numbers and four-character codes
 * strictly.
 */
#include "settings.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formats.h"
#include "libc_next.h"

namespace fakeuvc {

namespace {

// Upper bound for FAKEUVC_FPS, the same 240 named in its complaint text.
constexpr unsigned maxFramesPerSecond = 240;

// Accepts only text that is entirely one number of type Number: "30" gives 30, while "", " 30",
// "30ms" or a value too large for Number all give nullopt, since from_chars must stop exactly at
// the end without error.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Always yields at least one part, keeping empty ones: "" gives one empty part, and "a,,b," gives
// "a", "", "b", "". An empty part then fails any parser that receives it, so a stray comma rejects
// the whole value.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = text.find(separator, start);
    parts.push_back(
        text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
    if (stop == std::string_view::npos) return parts;
    start = stop + 1;
  }
}

// A four-character code as written by people: "Y10" is "Y10 ".
std::optional<std::uint32_t> parseFourcc(std::string_view code) {
  // Blanks inside the code are refused; shorter codes are padded on the right with blanks, so
  // "Y10" becomes 'Y','1','0',' '.
  if (code.empty() || code.size() > 4 || code.find(' ') != std::string_view::npos) return std::nullopt;
  char padded[4] = {' ', ' ', ' ', ' '};
  std::copy(code.begin(), code.end(), padded);
  return v4l2_fourcc(padded[0], padded[1], padded[2], padded[3]);
}

// Strips spaces only, not tabs; an empty or all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "MJPG 4000x3000" or just "GREY": a four-character code, then blanks and
// width x height.
bool parseFormat(std::string_view text, Settings& out) {
  // Without a blank, substr(0, npos) takes the whole text as the code.
  const std::size_t blank = text.find(' ');
  const auto code = parseFourcc(text.substr(0, blank));
  if (!code) return false;
  const std::string_view size =
      blank == std::string_view::npos ? std::string_view() : trimmed(text.substr(blank));
  out.startFourcc = *code;
  // A code alone succeeds, but a code followed only by blanks ("GREY ") is refused. The code is
  // stored before the size is checked, which is harmless because callers pass a copy.
  if (size.empty()) return blank == std::string_view::npos;
  // "4000x3000" splits at the first 'x' into width 4000 and height 3000; both halves must be whole
  // numbers.
  const std::size_t cross = size.find('x');
  if (cross == std::string_view::npos) return false;
  const auto width = parseNumber<std::uint32_t>(size.substr(0, cross));
  const auto height = parseNumber<std::uint32_t>(size.substr(cross + 1));
  if (!width || !height) return false;
  out.startWidth = *width;
  out.startHeight = *height;
  return true;
}

// "MJPG,YUYV": formats this camera knows, each once.
bool parseFormatList(std::string_view text, Settings& out) {
  // Parts are trimmed, so "MJPG, YUYV" is accepted; an unknown code or a repeat rejects the whole
  // list, and the result is stored only when every part passes.
  std::vector<std::uint32_t> offered;
  for (const std::string_view part : split(text, ',')) {
    const auto code = parseFourcc(trimmed(part));
    if (!code || findKnownFormat(*code) == nullptr ||
        std::find(offered.begin(), offered.end(), *code) != offered.end())
      return false;
    offered.push_back(*code);
  }
  out.offeredFourccs = std::move(offered);
  return true;
}

// Longer waits than this are taken for typing errors.
constexpr std::uint32_t maxFaultMilliseconds = 3'600'000;

// Accepts 0 up to 3,600,000 milliseconds, that is, one hour.
std::optional<std::chrono::milliseconds> parseMilliseconds(std::string_view text) {
  const auto value = parseNumber<std::uint32_t>(text);
  if (!value || *value > maxFaultMilliseconds) return std::nullopt;
  return std::chrono::milliseconds(*value);
}

// Upper bound checked by the restart fault.
constexpr std::uint32_t maxRestartRows = 65535;

// Every Nth frame: N from 1 on.
std::optional<std::uint32_t> parseEvery(std::string_view text) {
  const auto value = parseNumber<std::uint32_t>(text);
  // Zero is refused, so N is at least 1.
  if (!value || *value == 0) return std::nullopt;
  return value;
}

// A name without a colon must be one of the flag faults, and a name with one must be one of the
// valued faults; "pad:1" or a bare "unplug" therefore fails. A fault given twice keeps its last
// value.
bool parseFault(std::string_view fault, Settings& out) {
  const std::size_t colon = fault.find(':');
  const std::string_view name = fault.substr(0, colon);
  if (colon == std::string_view::npos) {
    if (name == "eacces")
      out.openFailsWithEacces = true;
    else if (name == "busy")
      out.heldByAnotherProgram = true;
    else if (name == "pad")
      out.padFrames = true;
    else if (name == "nodht")
      out.withoutHuffmanTables = true;
    else if (name == "silent")
      out.silent = true;
    else
      return false;
    return true;
  }
  const std::string_view argument = fault.substr(colon + 1);
  if (name == "unplug") {
    out.unplugAfter = parseNumber<std::uint64_t>(argument);
    return out.unplugAfter.has_value();
  }
  if (name == "replug") {
    out.replugAfter = parseMilliseconds(argument);
    return out.replugAfter.has_value();
  }
  if (name == "startdelay") {
    const auto delay = parseMilliseconds(argument);
    // startDelay is not optional, so a bad value leaves 0 here; the false result then discards the
    // whole copy anyway.
    out.startDelay = delay.value_or(std::chrono::milliseconds(0));
    return delay.has_value();
  }
  if (name == "truncate") {
    out.truncateEvery = parseEvery(argument);
    return out.truncateEvery.has_value();
  }
  if (name == "restart") {
    // libjpeg holds an interval to 65535 MCUs.
    out.restartRows = parseEvery(argument);
    // A value above the limit is stored before the check fails, but the failure discards the copy
    // that holds it.
    return out.restartRows.has_value() && *out.restartRows <= maxRestartRows;
  }
  if (name == "hugeheader") {
    out.hugeHeaderEvery = parseEvery(argument);
    return out.hugeHeaderEvery.has_value();
  }
  return false;
}

// Every fault in the list must parse, and replug is accepted only together with unplug:
// "replug:500" alone fails, "unplug:3,replug:500" passes.
bool parseFaults(std::string_view text, Settings& out) {
  for (const std::string_view fault : split(text, ','))
    if (!parseFault(fault, out)) return false;
  // Coming back needs having gone.
  return !out.replugAfter || out.unplugAfter;
}

}  // namespace

// Purely lexical: links are not followed, and ".." at the root is dropped, so "/../a" gives "/a"
// and "/" or "/.." gives "/".
std::string normalizeAbsolutePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  std::vector<std::string_view> kept;
  for (const std::string_view part : split(path, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string normalized;
  for (const std::string_view part : kept) {
    normalized += '/';
    normalized += part;
  }
  return normalized.empty() ? "/" : normalized;
}

namespace {

// Reads the variables; a value that makes no sense is reported on standard
// error and the default kept.
Settings parseSettings() {
  Settings out;
  auto lookup = [](const char* name) -> const char* { return std::getenv(name); };
  auto complain = [](const char* name, const char* value, const char* expected) {
    warn(std::string("ignoring ") + name + "=\"" + value + "\" (expected " + expected + ")");
  };

  if (const char* node = lookup("FAKEUVC_NODE")) {
    const std::string normalized = normalizeAbsolutePath(node);
    // Refuses the bare root "/" and paths of 4096 characters or more.
    if (normalized.size() > 1 && normalized.size() < 4096)
      out.nodePath = normalized;
    else
      complain("FAKEUVC_NODE", node, "an absolute path to a file");
  }
  if (const char* card = lookup("FAKEUVC_CARD")) out.card = card;
  out.offeredFourccs = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
  // An empty FAKEUVC_FORMATS counts as unset; a non-empty list always yields at least one code,
  // which keeps front() below valid.
  if (const char* formats = lookup("FAKEUVC_FORMATS"); formats != nullptr && *formats != '\0') {
    Settings parsed = out;
    if (parseFormatList(formats, parsed))
      out = parsed;
    else
      complain("FAKEUVC_FORMATS", formats, "formats from MJPG, YUYV, GREY, Y16 and Y10, separated by commas");
  }
  // Defaults to MJPG unless FAKEUVC_FORMATS put another code first; FAKEUVC_FORMAT may then
  // override it with any code, even one not offered.
  out.startFourcc = out.offeredFourccs.front();
  if (const char* format = lookup("FAKEUVC_FORMAT")) {
    Settings parsed = out;
    if (parseFormat(format, parsed))
      out = parsed;
    else
      complain("FAKEUVC_FORMAT", format,
               "a four-character code, alone or with a size, such as \"MJPG 4000x3000\" or \"GREY\"");
  }
  if (const char* fps = lookup("FAKEUVC_FPS")) {
    const auto value = parseNumber<unsigned>(fps);
    if (value && *value >= 1 && *value <= maxFramesPerSecond)
      out.framesPerSecond = *value;
    else
      complain("FAKEUVC_FPS", fps, "a whole number of frames per second from 1 to 240");
  }
  // Taken verbatim; an empty value keeps its meaning of the built-in picture or no log.
  if (const char* picture = lookup("FAKEUVC_PICTURE")) out.picturePath = picture;
  if (const char* log = lookup("FAKEUVC_LOG")) out.logPath = log;
  // An empty FAKEUVC_FAULT counts as unset, since splitting it would yield one empty, invalid
  // fault.
  if (const char* fault = lookup("FAKEUVC_FAULT"); fault != nullptr && *fault != '\0') {
    Settings parsed = out;
    if (parseFaults(fault, parsed))
      out = parsed;
    else
      complain("FAKEUVC_FAULT", fault,
               "eacces, busy, unplug:N, replug:MS (with unplug:N), truncate:N, pad, nodht, restart:ROWS, "
               "hugeheader:N, startdelay:MS or silent, separated by commas");
  }
  return out;
}

}  // namespace

void warn(const std::string& line) {
  // The prefix and newline are added here, so callers pass bare text.
  const std::string text = "fakeuvc: " + line + "\n";
  // One write, so lines of several processes sharing the terminal stay whole.
  [[maybe_unused]] const ssize_t written = libc::write(2, text.data(), text.size());
}

const Settings& settings() {
  // The first call parses, and C++ guarantees that initialisation runs once even under concurrent
  // callers. The heap object is never deleted, so calls made during exit still find it intact.
  static const Settings& parsed = *new Settings(parseSettings());
  return parsed;
}

}  // namespace fakeuvc
