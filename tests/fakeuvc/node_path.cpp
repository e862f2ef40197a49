/*
 * Gives the fake V4L2 node its identity. Its directory, name, stem and number come once from the
 * configured node path, and they change only when plugIn gives the node a new number after an
 * unplug. named decides whether a path passed to open or stat means the node. describe fills stat
 * and statx as for a character device. sysfsText serves the node's two sysfs files. The plug state
 * is three atomics written by unplug and plugIn, and the directory's identity and the creation
 * time are each fixed at their first use.
 */
#include "node_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "libc_next.h"
#include "settings.h"

namespace fakeuvc::node {

namespace {

constexpr unsigned v4l2Major = 81;
constexpr gid_t videoGroup = 44;  // Debian's fixed "video" group
// Numbers past this would not fit a minor number as the first nodes get them.
constexpr std::size_t maxNumberDigits = 6;

std::atomic<bool> unplugged{false};

struct Identity {
  dev_t device;
  ino_t inode;
};

// Examples: "video0" gives ".", "/video0" gives "/", and "/dev/video0" gives "/dev".
std::string_view directoryPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// FAKEUVC_NODE's name split into its stem and number: "video" and 7.
struct Naming {
  std::string directory;  // "/dev"
  std::string original;   // "video7"
  std::string stem;       // "video"
  unsigned number = 0;    // 7
};

const Naming& naming() {
  // Splits off the trailing digits. In "video12" the last non-digit is 'o' at index 4, which gives
  // stem "video" and number 12. A name with no digits, such as "cam", gives number 0 and the whole
  // name as its stem. An all-digit name gives an empty stem. Only the first six digits are read.
  static const Naming& parts = *new Naming([] {
    const std::string& path = settings().nodePath;
    Naming result;
    result.directory = std::string(directoryPart(path));
    // With no slash in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path
    // becomes the name.
    result.original = path.substr(path.rfind('/') + 1);
    const std::size_t digits = result.original.find_last_not_of("0123456789");
    const std::size_t numberStart = digits == std::string::npos ? 0 : digits + 1;
    result.stem = result.original.substr(0, numberStart);
    for (const char c : std::string_view(result.original).substr(numberStart).substr(0, maxNumberDigits))
      result.number = result.number * 10 + static_cast<unsigned>(c - '0');
    return result;
  }());
  return parts;
}

// Set once the camera has come back as another node than FAKEUVC_NODE's.
std::atomic<bool> renumbered{false};
// This is read only once renumbered is set; until then the number comes from naming().
std::atomic<unsigned> currentNumber{0};

std::string nameOf(unsigned number) {
  const Naming& parts = naming();
  // The configured number keeps its original spelling. For "video07" the number is 7, and
  // nameOf(7) returns "video07" while nameOf(8) returns "video8".
  return number == parts.number ? parts.original : parts.stem + std::to_string(number);
}

std::string pathOf(const std::string& name) {
  const std::string& directory = naming().directory;
  // The root directory is handled apart so the path does not come out as "//video0".
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The device and inode of the node's directory; nullopt when it does not
// exist (then only the exact path names the node).
const std::optional<Identity>& nodeDirectory() {
  // The directory is looked up once, at the first call. A directory created or replaced later is
  // not seen.
  static const std::optional<Identity> identity = []() -> std::optional<Identity> {
    struct stat status {};
    if (libc::fstatat(AT_FDCWD, naming().directory.c_str(), &status, 0) != 0 || !S_ISDIR(status.st_mode))
      return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
  }();
  return identity;
}

timespec creationTime() {
  // The time is taken once, so every stat of the node reports the same times.
  static const timespec created = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
  }();
  return created;
}

}  // namespace

std::string fileName() {
  return nameOf(number());
}

std::string path() {
  return pathOf(fileName());
}

unsigned number() {
  return renumbered.load(std::memory_order_acquire) ? currentNumber.load(std::memory_order_acquire)
                                                    : naming().number;
}

unsigned configuredNumber() {
  return naming().number;
}

bool takenByAnotherFile(unsigned candidate) {
  struct stat status {};
  // The lookup does not follow symlinks, so a dangling symlink with that name also counts as
  // taken.
  return libc::fstatat(AT_FDCWD, pathOf(nameOf(candidate)).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<std::string> sysfsText(const char* path) {
  // Every open of the process comes through here.
  if (path == nullptr || std::strncmp(path, "/sys/", 5) != 0 || !present()) return std::nullopt;
  const unsigned nodeNumber = number();
  const std::string name = nameOf(nodeNumber);
  const std::string text(path);
  const std::string numbers = std::to_string(v4l2Major) + ":" + std::to_string(nodeNumber);
  // For node 3 this path is "/sys/dev/char/81:3/uevent", and its text is
  // "MAJOR=81\nMINOR=3\nDEVNAME=video3\n".
  if (text == "/sys/dev/char/" + numbers + "/uevent")
    return "MAJOR=" + std::to_string(v4l2Major) + "\nMINOR=" + std::to_string(nodeNumber) +
           "\nDEVNAME=" + name + "\n";
  if (text == "/sys/class/video4linux/" + name + "/name") return settings().card + "\n";
  return std::nullopt;
}

bool named(int dirfd, const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string_view text(path);
  // A trailing slash asks for a directory, which the node is not.
  if (text.back() == '/') return false;
  const std::size_t slash = text.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
  const std::string current = fileName();
  // The cheap comparison of the last component comes first, so most paths never reach a stat.
  if (name != current) return false;

  // An absolute path is compared against the node's path after normalizeAbsolutePath. Anything
  // else is matched by the identity of its parent directory, so spellings such as "../dev/video0"
  // or a path through a symlinked directory also name the node.
  if (text.front() == '/' && normalizeAbsolutePath(std::string(text)) == pathOf(current)) return true;
  const auto& directory = nodeDirectory();
  if (!directory) return false;
  const std::string parent(directoryPart(text));
  struct stat status {};
  // The parent is looked up relative to dirfd and follows symlinks, so the comparison is against
  // the directory it actually reaches.
  if (libc::fstatat(dirfd, parent.c_str(), &status, 0) != 0) return false;
  return status.st_dev == directory->device && status.st_ino == directory->inode;
}

bool isNodeDirectory(const struct stat& status) {
  const auto& directory = nodeDirectory();
  return directory && S_ISDIR(status.st_mode) && status.st_dev == directory->device &&
         status.st_ino == directory->inode;
}

void describe(struct stat& out) {
  std::memset(&out, 0, sizeof out);
  const auto& directory = nodeDirectory();
  const unsigned nodeNumber = number();
  out.st_dev = directory ? directory->device : 0;
  // The inode and the minor number both follow the node number, so a renumbered node reports a
  // different inode and device number.
  out.st_ino = 0x7fa0000 + nodeNumber;
  out.st_mode = S_IFCHR | 0660;
  out.st_nlink = 1;
  out.st_uid = 0;
  out.st_gid = videoGroup;
  out.st_rdev = makedev(v4l2Major, nodeNumber);
  out.st_blksize = 4096;
  out.st_atim = out.st_mtim = out.st_ctim = creationTime();
}

// The statx result is built from the stat result, so the two always agree.
void describe(struct statx& out) {
  struct stat status {};
  describe(status);
  std::memset(&out, 0, sizeof out);
  out.stx_mask = STATX_BASIC_STATS;
  out.stx_blksize = static_cast<std::uint32_t>(status.st_blksize);
  out.stx_nlink = static_cast<std::uint32_t>(status.st_nlink);
  out.stx_uid = status.st_uid;
  out.stx_gid = status.st_gid;
  out.stx_mode = static_cast<std::uint16_t>(status.st_mode);
  out.stx_ino = status.st_ino;
  const timespec created = creationTime();
  // The fields are seconds, nanoseconds and a reserved zero.
  const statx_timestamp stamp{created.tv_sec, static_cast<std::uint32_t>(created.tv_nsec), 0};
  out.stx_atime = out.stx_ctime = out.stx_mtime = stamp;
  out.stx_rdev_major = major(status.st_rdev);
  out.stx_rdev_minor = minor(status.st_rdev);
  out.stx_dev_major = major(status.st_dev);
  out.stx_dev_minor = minor(status.st_dev);
}

bool present() {
  return !unplugged.load(std::memory_order_acquire);
}

void unplug() {
  unplugged.store(true, std::memory_order_release);
}

// The number and the renumbered flag are stored before unplugged is cleared. A thread whose
// acquire load in present() sees the node plugged in therefore also sees its new number.
void plugIn(unsigned number) {
  currentNumber.store(number, std::memory_order_release);
  renumbered.store(true, std::memory_order_release);
  unplugged.store(false, std::memory_order_release);
}

}  // namespace fakeuvc::node
