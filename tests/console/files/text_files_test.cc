// The numbered text files against the real file system, each test in a temporary
// directory of its own: opening and the error numbers of the host's refusals, the bytes
// written, the letter-case lookup, the device names, a full disk and closing.
#include "console/files/text_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/files/file_names.h"
#include "console/files/read_errors.h"
#include "console/screen/screen.h"
#include "input/item_reader.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/ordinary_user.h"

namespace console {
namespace {

namespace fs = std::filesystem;

constexpr Location HERE = 815;

// The error number the call raised, 0 when it returned.
int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.location(), HERE);
    return e.number();
  }
  return 0;
}

// The next item of the input file under number, as the dictionary passes read it: a read
// that fails raised as its run-time error.
std::string_view ReadItemOf(TextFiles& files, int number) {
  return RaisingReadErrors(HERE, [&] { return files.Reader(number, HERE).ReadItemView(); });
}

// Runs call in a child process (as the ordinary user when one is given) and returns the
// error number it raised, 0 when it returned; for what must not touch this process.
int ErrorInChild(const std::function<void()>& call, const e2e::OrdinaryUser* as = nullptr) {
  const pid_t child = fork();
  if (child == 0) {
    if (as != nullptr && !as->Become()) _exit(250);
    try {
      call();
    } catch (const RunTimeError& e) {
      _exit(e.number());
    } catch (...) {
      _exit(251);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 252;
}

// A test name from the case's texts: letters and digits kept, anything else an underscore.
std::string CaseName(size_t index, std::string_view a, std::string_view b = {}) {
  std::string name = "Case" + std::to_string(index) + "_";
  for (char c : std::string(a) + "_" + std::string(b))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename());
  }
  return names;
}

// Mounts a tmpfs for the test's lifetime, when this process may.
class ScopedTmpfs {
 public:
  ScopedTmpfs(const fs::path& where, const char* options, unsigned long flags = 0) : where_(where) {
    fs::create_directory(where);
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
  }
  ~ScopedTmpfs() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

class TextFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    old_directory_ = fs::current_path();
    fs::current_path(directory_);
  }
  void TearDown() override { fs::current_path(old_directory_); }

  // The next item of the input file under number, as the dictionary passes read it.
  std::string_view ReadItem(int number) { return ReadItemOf(files_, number); }

  // Removed with what a test left in it, whatever the modes it gave its folders.
  const e2e::FixtureFolder folder_;
  fs::path old_directory_;
  const fs::path directory_ = folder_.path();
  TextFiles files_{nullptr};
};

TEST_F(TextFilesTest, ReopeningStartsAgainAtTheFirstByte) {
  WriteFile("dico.txt", "one\r\ntwo\r\n");
  files_.OpenInput(1, "dico.txt", HERE);
  EXPECT_EQ(ReadItem(1), "one");
  EXPECT_EQ(ReadItem(1), "two");
  files_.CloseFile(1, HERE);
  files_.OpenInput(1, "dico.txt", HERE);
  EXPECT_EQ(ReadItem(1), "one");
}

TEST_F(TextFilesTest, FirstBlockIsFetchedAtOpening) {
  WriteFile("dico.txt", "one\r\ntwo\r\n");
  files_.OpenInput(1, "dico.txt", HERE);
  fs::resize_file("dico.txt", 0);
  EXPECT_EQ(ReadItem(1), "one");
  EXPECT_EQ(ReadItem(1), "two");
}

TEST_F(TextFilesTest, ReadsAFileOfManyBlocksToItsEnd) {
  std::string contents;
  for (int i = 0; i < 500; ++i) contents += "  entry" + std::to_string(i) + "\r\n";
  WriteFile("dico.txt", contents);
  files_.OpenInput(1, "dico.txt", HERE);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(ReadItem(1), "entry" + std::to_string(i));
  EXPECT_EQ(ErrorOf([&] { ReadItem(1); }), error::INPUT_PAST_END);
}

TEST_F(TextFilesTest, BusyNumberLeavesTheOpenFileAlone) {
  WriteFile("dico.txt", "one\r\ntwo\r\n");
  WriteFile("other.txt", "x\r\n");
  files_.OpenInput(1, "dico.txt", HERE);
  EXPECT_EQ(ReadItem(1), "one");
  files_.OpenOutput(2, "result.txt", HERE);
  files_.WriteText(2, "kept", HERE);

  for (const char* name : {"dico.txt", "other.txt", "result.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { files_.OpenInput(1, name, HERE); }), error::FILE_ALREADY_OPEN);
    EXPECT_EQ(ErrorOf([&] { files_.OpenOutput(1, name, HERE); }), error::FILE_ALREADY_OPEN);
    EXPECT_EQ(ErrorOf([&] { files_.OpenInput(2, name, HERE); }), error::FILE_ALREADY_OPEN);
    EXPECT_EQ(ErrorOf([&] { files_.OpenOutput(2, name, HERE); }), error::FILE_ALREADY_OPEN);
  }
  EXPECT_EQ(ReadItem(1), "two");
  files_.WriteText(2, "!", HERE);
  EXPECT_EQ(ReadFile("result.txt"), "kept!");  // not emptied by the refused open
  EXPECT_EQ(ReadFile("dico.txt"), "one\r\ntwo\r\n");
}

struct OpenErrorCase {
  const char* name;
  bool input;
  int expected;
};

void PrintTo(const OpenErrorCase& c, std::ostream* os) {
  *os << '"' << c.name << (c.input ? "\" for input" : "\" for output");
}

class OpenErrorTest : public TextFilesTest, public testing::WithParamInterface<OpenErrorCase> {};

TEST_P(OpenErrorTest, RaisesTheNumberAndLeavesTheNumberFree) {
  fs::create_directory("adir");
  WriteFile("afile", "x\r\n");
  fs::create_symlink("loop", "loop");
  const OpenErrorCase& c = GetParam();
  EXPECT_EQ(ErrorOf([&] {
              if (c.input) {
                files_.OpenInput(1, c.name, HERE);
              } else {
                files_.OpenOutput(1, c.name, HERE);
              }
            }),
            c.expected);
  files_.OpenInput(1, "afile", HERE);  // nothing stayed open under the number
  EXPECT_EQ(ReadItem(1), "x");
}

const OpenErrorCase OPEN_ERRORS[] = {
    {"missing.txt", true, error::FILE_NOT_FOUND},
    {"nodir/x.txt", true, error::PATH_NOT_FOUND},
    {"nodir/x.txt", false, error::PATH_NOT_FOUND},
    {"adir/nodir/x.txt", false, error::PATH_NOT_FOUND},
    {"afile/x.txt", true, error::PATH_NOT_FOUND},  // a file where a directory should be
    {"afile/x.txt", false, error::PATH_NOT_FOUND},
    {"loop", true, error::PATH_NOT_FOUND},
    {"adir", true, error::ACCESS_DENIED},
    {"ADIR", false, error::ACCESS_DENIED},
    {"", true, error::BAD_FILE_NAME},
    {"", false, error::BAD_FILE_NAME},
    {"KYBD:", true, error::BAD_FILE_MODE},  // devices are output only
    {"scrn:x.txt", true, error::BAD_FILE_MODE},
    {"NULL:", true, error::BAD_FILE_MODE},
    {"SCRN:.txt", false, error::DEVICE_IO},  // no screen given to the layer
};

INSTANTIATE_TEST_SUITE_P(Names, OpenErrorTest, testing::ValuesIn(OPEN_ERRORS),
                         [](const auto& info) {
                           return CaseName(info.index, info.param.name,
                                           info.param.input ? "input" : "output");
                         });

TEST_F(TextFilesTest, NameWithNulIsRefused) {
  WriteFile("a", "x\r\n");
  const std::string name("a\0b", 3);  // the host would open "a"
  EXPECT_EQ(ErrorOf([&] { files_.OpenInput(1, name, HERE); }), error::BAD_FILE_NAME);
  EXPECT_EQ(ErrorOf([&] { files_.OpenOutput(2, name, HERE); }), error::BAD_FILE_NAME);
  EXPECT_EQ(ReadFile("a"), "x\r\n");
}

TEST_F(TextFilesTest, OnlyTheFirst255CharactersAreUsed) {
  const std::string used(255, 'n');
  files_.OpenOutput(2, used + "ignored.txt", HERE);
  files_.CloseFile(2, HERE);
  EXPECT_EQ(Entries("."), std::set<std::string>{used});
}

TEST_F(TextFilesTest, TheNamedFileIsUsedWholeAndItsHeldBytesReadAtEveryOpening) {
  // A path past the limit, to a file on disk: opened under its whole name.
  const std::string deep = std::string(200, 'd') + "/" + std::string(100, 'e');
  fs::create_directories(deep);
  WriteFile(deep + "/dico.txt", "one\r\n");
  files_.NameFile(deep + "/dico.txt");
  files_.OpenInput(1, deep + "/dico.txt", HERE);
  EXPECT_EQ(ReadItem(1), "one");
  files_.CloseFile(1, HERE);

  // Held bytes stand for the file, which need not be there: each opening starts again at
  // their first byte, and closing has no handle to fail on.
  TextFiles held(nullptr);
  held.NameFile("/dev/stdin", "one\r\ntwo\r\n");
  for (int pass = 0; pass < 2; ++pass) {
    held.OpenInput(1, "/dev/stdin", HERE);
    EXPECT_EQ(ReadItemOf(held, 1), "one");
    EXPECT_EQ(ReadItemOf(held, 1), "two");
    EXPECT_EQ(ErrorOf([&] { ReadItemOf(held, 1); }), error::INPUT_PAST_END);
    held.CloseFile(1, HERE);
  }
  // A copy of the held bytes is the dictionary too; another file is emptied.
  WriteFile("copy.txt", "one\r\ntwo\r\n");
  WriteFile("other.txt", "one\r\ntwO\r\n");
  EXPECT_EQ(ErrorOf([&] { held.OpenOutput(2, "copy.txt", HERE, "/dev/stdin"); }),
            error::ACCESS_DENIED);
  EXPECT_EQ(ReadFile("copy.txt"), "one\r\ntwo\r\n");
  held.OpenOutput(2, "other.txt", HERE, "/dev/stdin");
  EXPECT_EQ(ReadFile("other.txt"), "");
}

TEST_F(TextFilesTest, RefusedAccessIs75) {
  // Root reads and writes files whatever their mode, so the opens run as nobody.
  const e2e::OrdinaryUser user;
  if (!user.ok()) GTEST_SKIP() << user.why_not();
  fs::permissions(directory_, fs::perms(0755));
  WriteFile("readonly.txt", "x\r\n");
  fs::permissions("readonly.txt", fs::perms(0444));
  WriteFile("secret.txt", "x\r\n");
  fs::permissions("secret.txt", fs::perms::none);
  EXPECT_EQ(ErrorInChild([] { TextFiles(nullptr).OpenOutput(2, "readonly.txt", HERE); }, &user),
            error::ACCESS_DENIED);
  EXPECT_EQ(ErrorInChild([] { TextFiles(nullptr).OpenInput(1, "secret.txt", HERE); }, &user),
            error::ACCESS_DENIED);
  EXPECT_EQ(ReadFile("readonly.txt"), "x\r\n");
}

TEST_F(TextFilesTest, ReadOnlyFileSystemIs70) {
  ScopedTmpfs readonly("ro", "size=16k", MS_RDONLY);
  if (!readonly.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  EXPECT_EQ(ErrorOf([&] { files_.OpenOutput(2, "ro/result.txt", HERE); }), error::WRITE_PROTECTED);
}

TEST_F(TextFilesTest, WrongModeOrNotOpenIs54) {
  WriteFile("dico.txt", "a\r\n");
  files_.OpenInput(1, "dico.txt", HERE);
  files_.OpenOutput(2, "result.txt", HERE);
  const std::vector<std::function<void()>> refused = {
      [&] { files_.Reader(2, HERE); },         [&] { files_.Reader(3, HERE); },
      [&] { files_.WriteText(1, "x", HERE); }, [&] { files_.WriteText(3, "x", HERE); },
      [&] { files_.WriteText(1, "", HERE); },  [&] { files_.NextZone(1, HERE); },
      [&] { files_.NextZone(3, HERE); },       [&] { files_.WriteLineEnd(1, HERE); },
      [&] { files_.WriteLineEnd(3, HERE); },
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(ErrorOf(refused[i]), error::BAD_FILE_MODE) << "call " << i;
  }
  EXPECT_EQ(ReadFile("dico.txt"), "a\r\n");
  EXPECT_EQ(ReadFile("result.txt"), "");
}

TEST_F(TextFilesTest, OpenForOutputEmptiesTheFile) {
  WriteFile("result.txt", "old contents\r\n");
  files_.OpenOutput(2, "result.txt", HERE);
  EXPECT_EQ(fs::file_size("result.txt"), 0u);
  files_.CloseFile(2, HERE);
  EXPECT_EQ(fs::file_size("result.txt"), 0u);
}

TEST_F(TextFilesTest, ResultLineOfTheWorkedExample) {
  files_.OpenOutput(2, "result.txt", HERE);
  files_.WriteText(2, "don", HERE);
  EXPECT_EQ(ReadFile("result.txt"), "don");  // in the file as soon as the call returns
  files_.NextZone(2, HERE);
  files_.WriteText(2, "bon", HERE);
  files_.WriteLineEnd(2, HERE);
  EXPECT_EQ(ReadFile("result.txt"), "don           bon\r\n");
  EXPECT_EQ(fs::file_size("result.txt"), 19u);
}

TEST_F(TextFilesTest, NextZoneFillsToTheNextMultipleOf14) {
  struct ZoneCase {
    std::string before;  // written since the last line end
    int blanks;
  };
  const ZoneCase cases[] = {
      {"", 14},
      {"abc", 11},
      {std::string(13, 'w'), 1},
      {std::string(14, 'w'), 14},
      {std::string(15, 'w'), 13},
      {std::string(28, 'w'), 14},
      {std::string(14, 'w') + " ", 13},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.before);
    files_.OpenOutput(2, "zones.txt", HERE);
    files_.WriteText(2, "previous line", HERE);
    files_.WriteLineEnd(2, HERE);
    files_.WriteText(2, c.before, HERE);
    files_.NextZone(2, HERE);
    files_.WriteText(2, "|", HERE);
    files_.CloseFile(2, HERE);
    EXPECT_EQ(ReadFile("zones.txt"),
              "previous line\r\n" + c.before + std::string(c.blanks, ' ') + "|");
  }
}

TEST_F(TextFilesTest, ZonesInARowAndTheColumnAcrossWrites) {
  files_.OpenOutput(2, "zones.txt", HERE);
  files_.NextZone(2, HERE);
  files_.NextZone(2, HERE);
  files_.WriteText(2, "ab", HERE);
  files_.WriteText(2, "cd", HERE);
  files_.NextZone(2, HERE);
  files_.WriteText(2, "|", HERE);
  EXPECT_EQ(ReadFile("zones.txt"), std::string(28, ' ') + "abcd" + std::string(10, ' ') + "|");
}

struct CaseLookup {
  std::vector<std::string> stored;  // file names, each holding its own name as one item
  std::string typed;
  std::string opened;
};

void PrintTo(const CaseLookup& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class LetterCaseTest : public TextFilesTest, public testing::WithParamInterface<CaseLookup> {};

TEST_P(LetterCaseTest, OpensTheStoredFile) {
  fs::create_directory("sub");
  for (const std::string& name : GetParam().stored) WriteFile(name, name + "\r\n");
  files_.OpenInput(1, GetParam().typed, HERE);
  EXPECT_EQ(ReadItem(1), GetParam().opened);
}

const CaseLookup LOOKUPS[] = {
    {{"DICO.TXT"}, "dico.txt", "DICO.TXT"},
    {{"dico.txt"}, "DICO.TXT", "dico.txt"},
    {{"Dico.Txt"}, "dICO.tXT", "Dico.Txt"},
    {{"sub/DICO.TXT"}, "sub/dico.txt", "sub/DICO.TXT"},
    {{"dico.txt", "DICO.TXT"}, "dico.txt", "dico.txt"},  // the exact name first
    {{"dico.txt", "DICO.TXT"}, "DICO.TXT", "DICO.TXT"},
    {{"dico.txt", "DICO.TXT", "Dico.txt"}, "dICO.txt", "DICO.TXT"},  // then the upper case
    {{"\xE9T\xC9.txt"}, "\xE9t\xC9.TXT", "\xE9T\xC9.txt"},           // only a to z change case
};

INSTANTIATE_TEST_SUITE_P(Names, LetterCaseTest, testing::ValuesIn(LOOKUPS),
                         [](const auto& info) { return CaseName(info.index, info.param.typed); });

TEST_F(TextFilesTest, LetterCaseLookupLimits) {
  fs::create_directory("Sub");
  WriteFile("Sub/dico.txt", "x\r\n");
  WriteFile("\xE9t\xE9.txt", "x\r\n");
  // Directories are taken as they stand, and letters beyond a to z keep their case.
  EXPECT_EQ(ErrorOf([&] { files_.OpenInput(1, "sub/dico.txt", HERE); }), error::PATH_NOT_FOUND);
  EXPECT_EQ(ErrorOf([&] { files_.OpenInput(1, "\xC9T\xC9.TXT", HERE); }), error::FILE_NOT_FOUND);
}

TEST_F(TextFilesTest, OutputReusesAnyCaseOrCreatesTheTypedName) {
  WriteFile("RESULT.TXT", "old\r\n");
  files_.OpenOutput(2, "result.txt", HERE);
  files_.WriteText(2, "new", HERE);
  files_.CloseFile(2, HERE);
  files_.OpenOutput(3, "Mots.txt", HERE);
  files_.CloseFile(3, HERE);
  EXPECT_EQ(Entries("."), (std::set<std::string>{"RESULT.TXT", "Mots.txt"}));
  EXPECT_EQ(ReadFile("RESULT.TXT"), "new");

  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status("Mots.txt").permissions(), fs::perms(0666 & ~mask));
}

TEST_F(TextFilesTest, KeyboardRefusesEveryWrite) {
  files_.OpenOutput(2, "KYBD:.txt", HERE);
  EXPECT_EQ(ErrorOf([&] { files_.WriteText(2, "don", HERE); }), error::BAD_FILE_MODE);
  EXPECT_EQ(ErrorOf([&] { files_.NextZone(2, HERE); }), error::BAD_FILE_MODE);
  EXPECT_EQ(ErrorOf([&] { files_.WriteLineEnd(2, HERE); }), error::BAD_FILE_MODE);
  files_.CloseFile(2, HERE);
  EXPECT_TRUE(Entries(".").empty());
}

TEST_F(TextFilesTest, NullDeviceDiscardsEverything) {
  for (const char* name : {"NULL:.txt", "null:", "Null:anything"}) {
    files_.OpenOutput(2, name, HERE);
    files_.WriteText(2, "don", HERE);
    files_.NextZone(2, HERE);
    files_.WriteLineEnd(2, HERE);
    files_.CloseFile(2, HERE);
  }
  EXPECT_TRUE(Entries(".").empty());
}

TEST_F(TextFilesTest, ScreenDeviceShowsTheLines) {
  Screen screen;
  TextFiles files(&screen);
  files.OpenOutput(2, "scrn:.txt", HERE);
  for (const std::string& word : {std::string("don"), std::string(15, 'w')}) {
    files.WriteText(2, word, HERE);
    files.NextZone(2, HERE);  // the column does not advance on a device: always 14
    files.WriteText(2, "bon", HERE);
    files.WriteLineEnd(2, HERE);
  }
  auto row = [](const std::string& text) { return text + std::string(80 - text.size(), ' '); };
  EXPECT_EQ(screen.grid().RowText(1), row("don" + std::string(14, ' ') + "bon"));
  EXPECT_EQ(screen.grid().RowText(2), row(std::string(15, 'w') + std::string(14, ' ') + "bon"));
  EXPECT_EQ(screen.grid().row, 3);
  EXPECT_EQ(screen.grid().column, 1);
  EXPECT_TRUE(Entries(".").empty());
}

class DeviceTest : public TextFilesTest {
 protected:
  TextFiles FilesWith(const std::function<void(DevicePaths&)>& change) {
    DevicePaths paths;
    for (int i = 0; i < 3; ++i) paths.printers[i] = directory_ / ("lp" + std::to_string(i));
    for (int i = 0; i < 2; ++i) paths.serial_ports[i] = directory_ / ("ttyS" + std::to_string(i));
    change(paths);
    return TextFiles(nullptr, paths);
  }
};

TEST_F(DeviceTest, PrinterGetsTheLinesWithCrLf) {
  WriteFile("lp1", "");
  TextFiles files = FilesWith([](DevicePaths&) {});
  files.OpenOutput(2, "lpt2:.txt", HERE);
  files.WriteText(2, std::string(15, 'w'), HERE);
  files.NextZone(2, HERE);
  files.WriteText(2, "bon", HERE);
  files.WriteLineEnd(2, HERE);
  files.CloseFile(2, HERE);
  EXPECT_EQ(ReadFile("lp1"), std::string(15, 'w') + std::string(14, ' ') + "bon\r\n");
}

TEST_F(DeviceTest, PrinterFaults) {
  TextFiles files = FilesWith([](DevicePaths& paths) {
    paths.printers[1] = "/dev/full";  // writes fail as the driver fails them out of paper
    paths.printer_timeout_ms = 50;
  });
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, "LPT1:.txt", HERE); }), error::DEVICE_IO);
  files.OpenOutput(2, "LPT2:.txt", HERE);
  EXPECT_EQ(ErrorOf([&] { files.WriteText(2, "don", HERE); }), error::OUT_OF_PAPER);
  files.CloseFile(2, HERE);

  // A printer that takes nothing more: a pipe that nobody reads, filled up.
  ASSERT_EQ(mkfifo((directory_ / "lp2").c_str(), 0600), 0);
  const int reader = open((directory_ / "lp2").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  files.OpenOutput(2, "LPT3:", HERE);
  const std::string page(1 << 20, 'p');
  EXPECT_EQ(ErrorOf([&] { files.WriteText(2, page, HERE); }), error::DEVICE_TIMEOUT);
  files.CloseFile(2, HERE);
  close(reader);
}

TEST_F(DeviceTest, SerialPortsAreRefused) {
  WriteFile("ttyS1", "");
  TextFiles files = FilesWith([](DevicePaths&) {});
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, "COM1:.txt", HERE); }), error::DEVICE_UNAVAILABLE);
  EXPECT_EQ(ErrorOf([&] { files.OpenOutput(2, "com2:9600,n,8,1.txt", HERE); }),
            error::BAD_FILE_NAME);
  files.OpenOutput(2, "result.txt", HERE);  // nothing stayed open under the number
}

TEST_F(TextFilesTest, FullDeviceIs61) {
  files_.OpenOutput(2, "/dev/full", HERE);
  EXPECT_EQ(ErrorOf([&] { files_.WriteText(2, "don", HERE); }), error::DISK_FULL);
  EXPECT_EQ(ErrorOf([&] { files_.NextZone(2, HERE); }), error::DISK_FULL);
  EXPECT_EQ(ErrorOf([&] { files_.WriteLineEnd(2, HERE); }), error::DISK_FULL);
}

TEST_F(TextFilesTest, ShortWriteIs61AndKeepsWhatWasAccepted) {
  // A file size limit makes the host accept a write only in part, as a full disk does.
  const int number = ErrorInChild([] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFiles files(nullptr);
    files.OpenOutput(2, "result.txt", HERE);
    for (int line = 0; line < 10; ++line) {
      files.WriteText(2, "abcdefghij", HERE);
      files.WriteLineEnd(2, HERE);
    }
  });
  EXPECT_EQ(number, error::DISK_FULL);
  const std::string line = "abcdefghij\r\n";
  EXPECT_EQ(ReadFile("result.txt"), line + line + line + "abcd");
}

TEST_F(TextFilesTest, FullDiskKeepsTheLinesWrittenBefore) {
  ScopedTmpfs small("small", "size=8k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  files_.OpenOutput(2, "small/result.txt", HERE);
  const std::string word(50, 'w');
  std::string expected;
  int number = 0;
  for (int line = 0; line < 1000 && number == 0; ++line) {
    number = ErrorOf([&] {
      files_.WriteText(2, word, HERE);
      expected += word;
      files_.NextZone(2, HERE);
      expected += std::string(6, ' ');
      files_.WriteLineEnd(2, HERE);
      expected += "\r\n";
    });
  }
  EXPECT_EQ(number, error::DISK_FULL);
  files_.CloseFile(2, HERE);
  const std::string kept = ReadFile("small/result.txt");
  EXPECT_GE(kept.size(), expected.size());  // every completed write, and part of the last
  EXPECT_EQ(kept.substr(0, expected.size()), expected);
  EXPECT_LE(kept.size(), 8192u);
}

// The result file's guard: an output open with a spare file (the dictionary) refuses
// every name that reaches that file and empties any other.
struct SpareCase {
  const char* name;   // opened for output
  const char* spare;  // the file that must never be emptied
  bool refused;
  bool as_user = false;  // as nobody, for whom the unlisted folder cannot be listed
};

void PrintTo(const SpareCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" sparing \"" << c.spare << '"' << (c.as_user ? " as nobody" : "");
}

class SpareFileTest : public TextFilesTest, public testing::WithParamInterface<SpareCase> {};

TEST_P(SpareFileTest, IsDecidedOnTheOpenedFile) {
  const SpareCase& c = GetParam();
  const e2e::OrdinaryUser user;
  if (c.as_user && !user.ok()) GTEST_SKIP() << user.why_not();
  fs::create_directories("sub/deeper");
  WriteFile("dico.txt", "x\r\n");
  WriteFile("other.txt", "y\r\n");  // the same size, other bytes
  fs::create_symlink("dico.txt", "link.txt");
  fs::create_hard_link("dico.txt", "sub/hard.txt");
  // A folder that can be entered but not listed: the letter-case lookup finds nothing
  // there, and the name is opened as typed.
  fs::create_directory("unlisted");
  fs::create_hard_link("dico.txt", "unlisted/hard.txt");
  fs::permissions(directory_, fs::perms(0777));
  fs::permissions("sub", fs::perms(0777));
  fs::permissions("unlisted", fs::perms(0333));
  for (const char* file : {"dico.txt", "other.txt"}) fs::permissions(file, fs::perms(0666));

  // "@" stands for the test's folder, as an absolute path.
  const auto path = [&](const char* text) {
    return text[0] == '@' ? (directory_ / (text + 1)).string() : std::string(text);
  };
  const std::string name = path(c.name);
  const std::string spare = path(c.spare);
  EXPECT_EQ(ErrorInChild([&] { TextFiles(nullptr).OpenOutput(2, name, HERE, spare); },
                         c.as_user ? &user : nullptr),
            c.refused ? error::ACCESS_DENIED : 0);
  EXPECT_EQ(ReadFile("dico.txt"), "x\r\n");
  if (!c.refused && fs::exists(name)) {
    EXPECT_EQ(fs::file_size(name), 0u) << "emptied";
  }
}

const SpareCase SPARE_FILES[] = {
    {"dico.txt", "dico.txt", true},
    {"DICO.TXT", "dico.txt", true},
    {"Link.txt", "dico.txt", true},
    {"sub/deeper/../../DICO.txt", "dico.txt", true},
    {"./sub/HARD.TXT", "dico.txt", true},
    {"@DICO.TXT", "dico.txt", true},  // the absolute path
    {"dico.txt", "@dico.txt", true},
    {"/proc/self/cwd/dico.txt", "dico.txt", true},
    {"unlisted/hard.txt", "dico.txt", true},
    {"unlisted/hard.txt", "dico.txt", true, true},
    {"unlisted/../dico.txt", "dico.txt", true, true},
    {"dico.txt", "dico.txt", true, true},
    {"other.txt", "dico.txt", false},
    {"other.txt", "dico.txt", false, true},
    {"missing.txt", "dico.txt", false},
    {"unlisted/HARD.TXT", "dico.txt", false, true},  // unlisted: a new file of that name
    {"other.txt", "missing.txt", false},
    {"other.txt", "NULL:", false},
    {"NULL:", "dico.txt", false},
};

INSTANTIATE_TEST_SUITE_P(Names, SpareFileTest, testing::ValuesIn(SPARE_FILES),
                         [](const auto& info) {
                           return CaseName(info.index, info.param.name, info.param.spare) +
                                  (info.param.as_user ? "_as_nobody" : "");
                         });

// A file that is the dictionary by its bytes (a FUSE view or an overlay shows it under
// another device and inode) is spared as well: same size and same bytes, however far
// into the file the first difference lies.
struct ContentCase {
  const char* name;
  std::string dictionary;
  std::string other;
  bool refused;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class SpareContentTest : public TextFilesTest, public testing::WithParamInterface<ContentCase> {};

TEST_P(SpareContentTest, SameBytesAreTheDictionary) {
  const ContentCase& c = GetParam();
  WriteFile("dico.txt", c.dictionary);
  WriteFile("copy.txt", c.other);
  EXPECT_EQ(ErrorOf([&] { files_.OpenOutput(2, "copy.txt", HERE, "dico.txt"); }),
            c.refused ? error::ACCESS_DENIED : 0);
  EXPECT_EQ(ReadFile("dico.txt"), c.dictionary);
  EXPECT_EQ(ReadFile("copy.txt"), c.refused ? c.other : "");
}

// Larger than the pieces the comparison reads, with a byte changed at a given place.
std::string Large(std::size_t size, std::size_t changed = std::string::npos) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "NAw" + std::to_string(i) + "/x\r\n";
  text.resize(size);
  if (changed != std::string::npos) text[changed] ^= 1;
  return text;
}

const ContentCase CONTENT_CASES[] = {
    {"ACopy", "NAb3/bon\r\n", "NAb3/bon\r\n", true},
    {"SameSizeFirstByteDiffers", "NAb3/bon\r\n", "MAb3/bon\r\n", false},
    {"OneByteLonger", "NAb3/bon\r\n", "NAb3/bon\r\n\n", false},
    {"ALargeCopy", Large(200000), Large(200000), true},
    {"LargeLastByteDiffers", Large(200000), Large(200000, 199999), false},
    {"LargeDiffersAtAPieceBoundary", Large(200000), Large(200000, 16384), false},
    // Emptying an empty file loses nothing.
    {"BothEmpty", "", "", false},
};

INSTANTIATE_TEST_SUITE_P(Contents, SpareContentTest, testing::ValuesIn(CONTENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO with nobody at its other end is waited for briefly, then refused as a device
// that does not answer; one whose other end comes in time works as a file.
class FifoTest : public TextFilesTest {
 protected:
  static constexpr int WAIT_MS = 300;
  // The other end comes a tenth of a second after the open; on a busy machine it may take
  // much longer to be scheduled, which must not fail the test.
  static constexpr int PATIENT_WAIT_MS = 30000;
  void SetUp() override {
    TextFilesTest::SetUp();
    ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
  }
  static TextFiles Waiting(int ms) {
    DevicePaths paths;
    paths.fifo_wait_ms = ms;
    return TextFiles(nullptr, paths);
  }
  TextFiles fifo_files_ = Waiting(WAIT_MS);
  TextFiles patient_files_ = Waiting(PATIENT_WAIT_MS);
};

// Runs other_end in a child after delay_ms; the child is reaped when this goes.
class OtherEnd {
 public:
  OtherEnd(int delay_ms, const std::function<void()>& other_end) {
    pid_ = fork();
    if (pid_ == 0) {
      usleep(static_cast<useconds_t>(delay_ms) * 1000);
      other_end();
      _exit(0);
    }
  }
  ~OtherEnd() {
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_;
};

TEST_F(FifoTest, WithoutAReaderOrWriterIs57) {
  EXPECT_EQ(ErrorOf([&] { fifo_files_.OpenOutput(2, "pipe.txt", HERE); }), error::DEVICE_IO);
  EXPECT_EQ(ErrorOf([&] { fifo_files_.OpenInput(1, "pipe.txt", HERE); }), error::DEVICE_IO);
  // Both numbers are free again.
  WriteFile("a.txt", "x\r\n");
  fifo_files_.OpenInput(1, "a.txt", HERE);
  fifo_files_.OpenOutput(2, "b.txt", HERE);
}

TEST_F(FifoTest, AReaderThatComesInTimeGetsTheLines) {
  std::string got;
  {
    OtherEnd reader(100, [] {
      std::ifstream in("pipe.txt", std::ios::binary);
      std::ofstream("got.txt", std::ios::binary) << in.rdbuf();
    });
    patient_files_.OpenOutput(2, "pipe.txt", HERE);
    patient_files_.WriteText(2, "don", HERE);
    patient_files_.WriteLineEnd(2, HERE);
    patient_files_.CloseFile(2, HERE);
  }
  EXPECT_EQ(ReadFile("got.txt"), "don\r\n");
}

TEST_F(FifoTest, AWriterThatComesInTimeIsRead) {
  OtherEnd writer(100, [] { std::ofstream("pipe.txt", std::ios::binary) << "one\r\n"; });
  patient_files_.OpenInput(1, "pipe.txt", HERE);
  EXPECT_EQ(ReadItemOf(patient_files_, 1), "one");
}

TEST_F(FifoTest, AWriterThatWritesNothingIsAnEmptyFile) {
  OtherEnd writer(100, [] { std::ofstream("pipe.txt", std::ios::binary); });
  patient_files_.OpenInput(1, "pipe.txt", HERE);
  EXPECT_EQ(ErrorOf([&] { ReadItemOf(patient_files_, 1); }),
            error::INPUT_PAST_END);
}

TEST_F(FifoTest, AWriterThatWaitsBeforeWritingIsWaitedFor) {
  // The writer is there before the open (a reader of the test's own lets its open
  // through), and writes only after the wait would have run out.
  const int held = open("pipe.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  int ready[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  {
    OtherEnd writer(0, [&] {
      std::ofstream out("pipe.txt", std::ios::binary);
      if (write(ready[1], "w", 1) != 1) _exit(1);
      usleep(2 * WAIT_MS * 1000);
      out << "late\r\n";
    });
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer never opened the FIFO";
    fifo_files_.OpenInput(1, "pipe.txt", HERE);
    close(held);
    EXPECT_EQ(ReadItemOf(fifo_files_, 1), "late");
  }
  close(ready[0]);
}

TEST_F(FifoTest, AReaderThatGoesAwayIs57) {
  const int number = ErrorInChild([] {
    signal(SIGPIPE, SIG_IGN);  // as the program does: a write fails instead
    const int reader = open("pipe.txt", O_RDONLY | O_NONBLOCK);
    TextFiles files(nullptr);
    files.OpenOutput(2, "pipe.txt", HERE);
    files.WriteText(2, "don", HERE);
    close(reader);
    files.WriteText(2, "bon", HERE);
  });
  EXPECT_EQ(number, error::DEVICE_IO);
}

// The handles this process holds on path.
int HandlesOn(const fs::path& path) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) == fs::absolute(path)) ++count;
  }
  return count;
}

int HandleOn(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) == fs::absolute(path)) {
      return std::stoi(entry.path().filename());
    }
  }
  return -1;
}

TEST_F(TextFilesTest, ClosingNothingDoesNothing) {
  files_.CloseFile(7, HERE);
  files_.CloseAll();
  files_.OpenOutput(7, "a.txt", HERE);
  files_.CloseFile(7, HERE);
  files_.CloseFile(7, HERE);
  EXPECT_EQ(HandlesOn("a.txt"), 0);
}

TEST_F(TextFilesTest, FailedCloseIsReportedAfterTheNumberIsFreed) {
  files_.OpenOutput(2, "a.txt", HERE);
  // Closing the handle behind the layer's back makes its own close fail.
  ASSERT_EQ(close(HandleOn("a.txt")), 0);
  EXPECT_EQ(ErrorOf([&] { files_.CloseFile(2, HERE); }), error::INTERNAL);
  files_.OpenOutput(2, "b.txt", HERE);
  EXPECT_EQ(HandlesOn("b.txt"), 1);
}

TEST_F(TextFilesTest, CloseAllClosesEveryFileDespiteAFailure) {
  WriteFile("dico.txt", "a\r\n");
  files_.OpenInput(1, "dico.txt", HERE);
  files_.OpenOutput(2, "b.txt", HERE);
  files_.OpenOutput(3, "c.txt", HERE);
  ASSERT_EQ(close(HandleOn("b.txt")), 0);
  files_.CloseAll();
  EXPECT_EQ(HandlesOn("dico.txt"), 0);
  EXPECT_EQ(HandlesOn("c.txt"), 0);
  files_.OpenInput(1, "dico.txt", HERE);  // every number is free again
  files_.OpenOutput(2, "b.txt", HERE);
  files_.OpenOutput(3, "c.txt", HERE);
}

}  // namespace
}  // namespace console
