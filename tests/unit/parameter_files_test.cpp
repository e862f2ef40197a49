/*
 * Tests reading the focus-point file and the eleven-value overlay parameter file, and saving the
 * latter. Values are compared as vectors in numericValueTable order, which is also the order of
 * the saved text. A load changes only the fields it fully read and leaves the texts alone. Saving
 * must not depend on the C or C++ locale, must keep mode, owner and symbolic links, and must leave
 * no extra names behind. Permission cases run in a forked child that drops root to the user
 * nobody.
 */
#include "params/parameter_files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/file_size_limit.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each numeric field is set to its table start value, and the texts stay default.
OverlayRecords startValues() {
  OverlayRecords records;
  for (const NumericValueInfo& row : numericValueTable()) numericValue(records, row.value) = row.startValue;
  return records;
}

// Values come in table order, the order of the saved file, so whole records compare as one vector.
std::vector<int> valuesOf(const OverlayRecords& records) {
  std::vector<int> values;
  for (const NumericValueInfo& row : numericValueTable()) values.push_back(numericValue(records, row.value));
  return values;
}

// Sorted so that listings compare regardless of directory order; used to prove no extra files stay
// behind.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file of `count` copies of `fill` followed by `tail`, written in pieces.
void writeLargeFile(const fs::path& file, char fill, std::size_t count, std::string_view tail) {
  std::ofstream out(file, std::ios::binary);
  // A 1 MiB block written again and again means a 100 MB file never needs 100 MB of memory; the
  // last piece is cut to what is left.
  const std::string block(1 << 20, fill);
  for (std::size_t left = count; left > 0;) {
    const std::size_t piece = std::min(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(piece));
    left -= piece;
  }
  out << tail;
}

// The decimal separator of the C++ global locale becomes a comma.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three with '.' between them, so a locale-aware stream would print 1234 as 1.234.
  std::string do_grouping() const override { return "\3"; }
};

// No test file parses to this value, so a field still holding it was not written by the load.
constexpr float unchanged = -1234.5f;

}  // namespace

class ParameterFiles : public ::testing::Test {
 protected:
  // Stops the test early if the temporary folder could not be made, since every path is built from
  // it.
  void SetUp() override { ASSERT_FALSE(folder.path().empty()) << "no temporary folder"; }

  TempFolder folder;
};

TEST_F(ParameterFiles, FocusFileCases) {
  struct Case {
    std::string content;
    float x;
    float y;
    FocusFileReading reading;
  };
  constexpr FocusFileReading read = FocusFileReading::Read;
  constexpr FocusFileReading incomplete = FocusFileReading::Incomplete;
  // Values go to x and y in turn, and only the first four count: "10 20 30" leaves x 30 and y 20,
  // and a fifth or sixth value is ignored. Reading stops at the first token that is not a finite
  // float and keeps what came before it. So "1,5" yields x 1, while nan, inf and the out-of-range
  // 1e39 are refused. Read needs at least two values.
  const Case cases[] = {
      {"960 540", 960.0f, 540.0f, read},
      {"2.5\n7.25\n", 2.5f, 7.25f, read},
      {"10 20 30 40", 30.0f, 40.0f, read},
      {"10 20 30 40 50 60", 30.0f, 40.0f, read},
      {"10 20 30", 30.0f, 20.0f, read},
      {"100", 100.0f, unchanged, incomplete},
      {"1,5 2,5", 1.0f, unchanged, incomplete},
      {"nan 5", unchanged, unchanged, incomplete},
      {"inf 5", unchanged, unchanged, incomplete},
      {"1e39 5", unchanged, unchanged, incomplete},
      {"5 1e39", 5.0f, unchanged, incomplete},
      {"99999999999999999999 -7e-1", 1e20f, -0.7f, read},
      {"", unchanged, unchanged, incomplete},
      {"x=960 y=540", unchanged, unchanged, incomplete},
  };
  for (const Case& c : cases) {
    writeFile(folder / focusFileName, c.content);
    FocusPoint focus{unchanged, unchanged};
    // The content goes into the failure message to tell the cases apart.
    EXPECT_EQ(loadFocusPoint(folder / focusFileName, focus), c.reading) << "'" << c.content << "'";
    EXPECT_EQ(focus.x, c.x) << "'" << c.content << "'";
    EXPECT_EQ(focus.y, c.y) << "'" << c.content << "'";
  }
}

// -0 must keep its sign bit, which EXPECT_EQ alone cannot show because -0 == 0.
TEST_F(ParameterFiles, FocusNegativeZero) {
  writeFile(folder / focusFileName, "-0 3");
  FocusPoint focus{unchanged, unchanged};
  loadFocusPoint(folder / focusFileName, focus);
  EXPECT_EQ(focus.x, 0.0f);
  EXPECT_TRUE(std::signbit(focus.x));
  EXPECT_EQ(focus.y, 3.0f);
}

// A folder at the path cannot be read as a file; both cases must leave focus and records as they
// were.
TEST_F(ParameterFiles, MissingOrUnreadableFilesChangeNothing) {
  fs::create_directory(folder / "a folder");
  for (const char* name : {"missing.txt", "a folder"}) {
    FocusPoint focus{unchanged, unchanged};
    // Only Read is ruled out; any other reading passes.
    EXPECT_NE(loadFocusPoint(folder / name, focus), FocusFileReading::Read) << name;
    EXPECT_EQ(focus.x, unchanged) << name;
    EXPECT_EQ(focus.y, unchanged) << name;

    OverlayRecords records = startValues();
    loadOverlayParameters(folder / name, records);
    EXPECT_EQ(valuesOf(records), valuesOf(startValues())) << name;
  }
}

TEST_F(ParameterFiles, StartValuesRoundTripByteExact) {
  const OverlayRecords saved = startValues();
  // Eleven values separated by single spaces with no trailing newline, which makes the file
  // exactly 28 bytes.
  EXPECT_EQ(formatOverlayParameters(saved), "150 1 100 1 50 1 100 1 0 0 0");

  const fs::path file = folder / overlayParameterFileName;
  ASSERT_TRUE(saveOverlayParameters(file, saved));
  EXPECT_EQ(readFile(file), "150 1 100 1 50 1 100 1 0 0 0");
  EXPECT_EQ(fs::file_size(file), 28u);

  // The records start default-constructed, so a full match proves the load set all eleven values.
  OverlayRecords loaded;
  loadOverlayParameters(file, loaded);
  EXPECT_EQ(valuesOf(loaded), valuesOf(saved));
}

TEST_F(ParameterFiles, NegativeAndUnusualValuesRoundTrip) {
  OverlayRecords saved = startValues();
  saved.centerOffset.vertical = -20;
  saved.centerOffset.horizontal = -7;
  saved.circle1.radius = 9000;  // beyond the panel's range: stored as read
  saved.circle2.thickness = -3;
  // INT_MIN is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int; it must
  // print and read back unchanged.
  saved.crosshair.angle = -2147483647 - 1;
  const fs::path file = folder / overlayParameterFileName;
  ASSERT_TRUE(saveOverlayParameters(file, saved));
  // The vertical offset, -20, comes before the horizontal one, -7, at the end of the line.
  EXPECT_EQ(readFile(file), "9000 1 100 -3 50 1 100 1 -2147483648 -20 -7");

  OverlayRecords loaded = startValues();
  loadOverlayParameters(file, loaded);
  EXPECT_EQ(valuesOf(loaded), valuesOf(saved));
}

TEST_F(ParameterFiles, OverlayFileCases) {
  const std::vector<int> start = valuesOf(startValues());
  struct Case {
    std::string content;
    std::vector<int> expected;
  };
  // Any whitespace separates values, values past the eleventh are ignored, and a leading plus is
  // accepted. Loading stops at the first bad token and keeps what came before it. "12.5" gives 12
  // and stops at ".5", and 2147483648 overflows int, so only 1 and 2 stick. Fields not reached
  // keep their start values.
  const Case cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"1\n2\t3   4\r\n5 6 7 8 9 10\n\n11\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"+1 -2 3 4 5 6 7 8 9 10 11", {1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"7 3 9", {7, 3, 9, 1, 50, 1, 100, 1, 0, 0, 0}},
      {"12.5 1 1 1 1 1 1 1 1 1 1", {12, 1, 100, 1, 50, 1, 100, 1, 0, 0, 0}},
      {"1 2 2147483648 4", {1, 2, 100, 1, 50, 1, 100, 1, 0, 0, 0}},
      {"", start},
      {"radius=5", start},
  };
  for (const Case& c : cases) {
    writeFile(folder / overlayParameterFileName, c.content);
    OverlayRecords records = startValues();
    // Set so the check below can see that loading touches only the numbers, never the texts.
    records.circle1.radiusText = "150";
    loadOverlayParameters(folder / overlayParameterFileName, records);
    EXPECT_EQ(valuesOf(records), c.expected) << "'" << c.content << "'";
    EXPECT_EQ(records.circle1.radiusText, "150") << "texts are the caller's to rewrite";
  }
}

TEST_F(ParameterFiles, HugeFilesAreStreamed) {
  // 100 MB: leading zeros must be read through to reach the values behind them,
  // a run of significant digits fails the first value.
  constexpr std::size_t size = 100u << 20;
  const fs::path file = folder / "huge.txt";

  // The run of zeros is the leading part of the first number, so it still reads as 7, with 8 after
  // it.
  writeLargeFile(file, '0', size, "7 8");
  FocusPoint focus{unchanged, unchanged};
  loadFocusPoint(file, focus);
  EXPECT_EQ(focus.x, 7.0f);
  EXPECT_EQ(focus.y, 8.0f);
  OverlayRecords records = startValues();
  loadOverlayParameters(file, records);
  EXPECT_EQ(records.circle1.radius, 7);
  EXPECT_EQ(records.circle1.thickness, 8);

  // Ones instead make a first number far beyond any int or float, so both loads fail at once and
  // change nothing.
  writeLargeFile(file, '1', size, " 5");
  focus = {unchanged, unchanged};
  loadFocusPoint(file, focus);
  EXPECT_EQ(focus.x, unchanged);
  records = startValues();
  loadOverlayParameters(file, records);
  EXPECT_EQ(valuesOf(records), valuesOf(startValues()));
}

TEST_F(ParameterFiles, BinaryFileChangesNothing) {
  std::string binary;
  // A fixed byte pattern, the same on every run, with a NUL as its first byte.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919 + 13) % 256));
  binary[0] = '\0';
  writeFile(folder / "binary", binary);
  FocusPoint focus{unchanged, unchanged};
  loadFocusPoint(folder / "binary", focus);
  EXPECT_EQ(focus.x, unchanged);
  OverlayRecords records = startValues();
  loadOverlayParameters(folder / "binary", records);
  EXPECT_EQ(valuesOf(records), valuesOf(startValues()));
}

TEST_F(ParameterFiles, CommaLocaleOfCppStreamsDoesNotMatter) {
  // std::locale::global returns the old locale; it is restored right after the calls and before
  // any check, so later tests are unaffected.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  writeFile(folder / focusFileName, "2.5 7.25");
  FocusPoint focus;
  loadFocusPoint(folder / focusFileName, focus);
  OverlayRecords records = startValues();
  records.circle1.radius = 1234;
  // A stream using the global locale's grouping would print 1234 as 1.234.
  const std::string text = formatOverlayParameters(records);
  std::locale::global(previous);

  EXPECT_EQ(focus.x, 2.5f);
  EXPECT_EQ(focus.y, 7.25f);
  EXPECT_EQ(text, "1234 1 100 1 50 1 100 1 0 0 0");
}

TEST_F(ParameterFiles, CommaLocaleOfTheCLibraryDoesNotMatter) {
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  // Common names of locales with a decimal comma; which of them exist depends on the system.
  for (const char* name :
       {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";

  writeFile(folder / focusFileName, "2.5 7.25");
  FocusPoint focus;
  loadFocusPoint(folder / focusFileName, focus);
  OverlayRecords records = startValues();
  records.circle1.radius = 1234;
  const std::string text = formatOverlayParameters(records);
  std::setlocale(LC_NUMERIC, previous.c_str());

  EXPECT_EQ(focus.x, 2.5f) << chosen;
  EXPECT_EQ(focus.y, 7.25f) << chosen;
  EXPECT_EQ(text, "1234 1 100 1 50 1 100 1 0 0 0") << chosen;
}

// Two saves in a row must leave exactly one file, holding the newer values, with no other name
// beside it.
TEST_F(ParameterFiles, SavingTwiceLeavesOneSetAndNoLeftovers) {
  const fs::path file = folder / overlayParameterFileName;
  OverlayRecords records = startValues();
  ASSERT_TRUE(saveOverlayParameters(file, records));
  records.circle3.radius = 4000;
  ASSERT_TRUE(saveOverlayParameters(file, records));
  EXPECT_EQ(readFile(file), "150 1 100 1 4000 1 100 1 0 0 0");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{overlayParameterFileName});
}

TEST_F(ParameterFiles, SaveKeepsPermissionsAndFollowsSymbolicLinks) {
  fs::create_directory(folder / "real");
  const fs::path real = folder / "real" / overlayParameterFileName;
  writeFile(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = folder / overlayParameterFileName;
  // The link points at a file in a subfolder with mode 0640. The save must follow the link, write
  // the real file and keep its mode, while the link stays a link.
  fs::create_symlink(real, link);

  ASSERT_TRUE(saveOverlayParameters(link, startValues()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(real), "150 1 100 1 50 1 100 1 0 0 0");
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No extra name appears next to the real file.
  EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{overlayParameterFileName});
}

TEST_F(ParameterFiles, FailedWriteLeavesTheOldFileWhole) {
  // The file size limit makes the write stop after ten bytes, even for root.
  const fs::path file = folder / overlayParameterFileName;
  writeFile(file, "1 2 3 4 5 6 7 8 9 10 11");
  bool saved = true;
  {
    // Scoped so that the limit is in force only around the save.
    const FileSizeLimit limit(10);
    // Without an active limit the save would succeed and the test would prove nothing.
    ASSERT_TRUE(limit.active());
    saved = saveOverlayParameters(file, startValues());
  }
  EXPECT_FALSE(saved);
  // The old content is whole and no other file remains, so a failed save leaves the folder as it
  // was.
  EXPECT_EQ(readFile(file), "1 2 3 4 5 6 7 8 9 10 11");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{overlayParameterFileName});
}

TEST_F(ParameterFiles, SaveOntoAFolderFails) {
  const fs::path file = folder / overlayParameterFileName;
  // A folder with content stands where the file goes; the save must fail without removing or
  // emptying it.
  fs::create_directory(file);
  writeFile(file / "inside", "kept");
  EXPECT_FALSE(saveOverlayParameters(file, startValues()));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(readFile(file / "inside"), "kept");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{overlayParameterFileName});
}

namespace {

// Whom permissions hold for: the user nobody when the tests run as root
// (root may write anything), otherwise the caller.
struct OrdinaryUser {
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  // Only root drops to another user; anyone else runs the tests as themselves.
  bool dropsRoot = ::getuid() == 0;
};

// Empty only when running as root with no user nobody; the callers then skip.
std::optional<OrdinaryUser> ordinaryUser() {
  OrdinaryUser user;
  if (!user.dropsRoot) return user;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  user.uid = nobody->pw_uid;
  user.gid = nobody->pw_gid;
  return user;
}

// Saves as `user` in a child process, with writes beyond `fileSizeLimit`
// bytes refused when it is set. The save's result, or none when the child
// could not become that user.
std::optional<bool> saveAs(const OrdinaryUser& user, const fs::path& file, const OverlayRecords& records,
                           std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  // Forked so that dropping root and the size limit affect only the child, while the test process
  // keeps its rights.
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // setgroups first drops root's extra groups, and setgid comes before setuid because after
    // setuid the child could no longer change its group. Exit code 3 marks a child that could not
    // become the user.
    if (user.dropsRoot &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
      ::_exit(3);
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    }
    ::_exit(saveOverlayParameters(file, records) ? 0 : 1);
  }
  int status = 0;
  // Death by signal, a waitpid failure or exit code 3 all mean no result, unlike a save that
  // returned false.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(ParameterFiles, SaveAsAnOrdinaryUserHonoursThePermissionsOfFileAndFolder) {
  const std::optional<OrdinaryUser> user = ordinaryUser();
  if (!user) GTEST_SKIP() << "running as root and there is no user nobody";
  const std::string saved = "150 1 100 1 50 1 100 1 0 0 0";
  const std::string old = "1 2 3 4 5 6 7 8 9 10 11";
  // Each case gives the folder and file modes, an optional write limit for the child, whether the
  // save succeeds and what the file holds afterwards. A writable file in a read-only folder must
  // be written in place. A cut-short write there leaves the content unchecked but must still be
  // reported as a failure.
  const struct {
    const char* name;
    fs::perms folder;
    std::optional<fs::perms> file;  // none: there is no file yet
    std::optional<rlim_t> fileSizeLimit;
    bool saves;
    std::optional<std::string> content;  // none: no file, or what a cut-short write left
  } cases[] = {
      {"mode 0640 is kept", fs::perms(0755), fs::perms(0640), {}, true, saved},
      {"a read-only file is not replaced", fs::perms(0755), fs::perms(0444), {}, false, old},
      {"a writable file in a read-only folder is written in place",
       fs::perms(0555),
       fs::perms(0644),
       {},
       true,
       saved},
      {"a read-only file in a read-only folder", fs::perms(0555), fs::perms(0444), {}, false, old},
      {"no file in a read-only folder", fs::perms(0555), std::nullopt, {}, false, std::nullopt},
      {"in place, a write cut short is a failure", fs::perms(0555), fs::perms(0644), 10, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const fs::path dir = folder / "work";
    fs::create_directory(dir);
    const fs::path file = dir / overlayParameterFileName;
    if (c.file) {
      writeFile(file, old);
      // The user owns the file, so its mode bits alone decide what the child may do.
      ASSERT_EQ(::chown(file.c_str(), user->uid, user->gid), 0);
      fs::permissions(file, *c.file);
    }
    // Ownership is given before the mode is set, so the mode bits that apply are the owner's.
    ASSERT_EQ(::chown(dir.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chown(folder.path().c_str(), user->uid, user->gid), 0);
    fs::permissions(dir, c.folder);

    EXPECT_EQ(saveAs(*user, file, startValues(), c.fileSizeLimit), std::optional<bool>(c.saves)) << c.name;
    if (c.content) {
      EXPECT_EQ(readFile(file), *c.content) << c.name;
    }
    if (c.file) {
      EXPECT_EQ(fs::status(file).permissions(), *c.file) << c.name;
    }
    EXPECT_EQ(namesIn(dir),
              c.file ? std::vector<std::string>{overlayParameterFileName} : std::vector<std::string>{})
        << c.name;

    // Made writable again so that remove_all can delete a folder the case left read-only.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
}

// When root saves over a file owned by another user, the owner, group and mode must stay the
// file's own.
TEST_F(ParameterFiles, RootSavingKeepsTheOwnerAndGroupOfTheFile) {
  const std::optional<OrdinaryUser> user = ordinaryUser();
  if (!user || !user->dropsRoot) GTEST_SKIP() << "only root may give a file to another user";
  const fs::path file = folder / overlayParameterFileName;
  writeFile(file, "old");
  ASSERT_EQ(::chown(file.c_str(), user->uid, user->gid), 0);
  fs::permissions(file, fs::perms(0640));

  ASSERT_TRUE(saveOverlayParameters(file, startValues()));
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, user->uid);
  EXPECT_EQ(after.st_gid, user->gid);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(file), "150 1 100 1 50 1 100 1 0 0 0");
}
