// Faults of the host around the program, end to end: a disk that fills while results are
// saved, result files the file system refuses, too few file handles, too little memory,
// and a dictionary removed or replaced between the lookup and the search. Each ends in
// its error report (or a start-up refusal) with the terminal put back, never a crash.
//
// Some faults need root (a small tmpfs, a read-only bind mount, an immutable file); the
// cases that cannot be set up here are skipped, and a stand-in is used where one exists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/robustness_support.h"
#include "tests/support/command_run.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

bool IsRoot() { return geteuid() == 0; }

// A file system mounted on a folder of the fixture for the length of a test.
class Mount {
 public:
  Mount(const std::string& source, const std::string& target, const char* type, unsigned long flags,
        const char* data) {
    std::filesystem::create_directory(target);
    if (mount(source.c_str(), target.c_str(), type, flags, data) == 0) target_ = target;
  }
  ~Mount() {
    if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted() const { return !target_.empty(); }
  // Makes a bind mount read-only (a bind cannot be made read-only in the same call).
  bool MakeReadOnly() {
    return mounted() &&
           mount(nullptr, target_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string target_;
};

CommandResult Run(const std::string& program, std::vector<std::string> args) {
  CommandOptions o;
  o.program = program;
  o.args = std::move(args);
  return RunCommand(o);
}

// A FUSE view of a folder (bindfs) for the length of a test, open to every user. Its files
// have a device of their own.
class FuseView {
 public:
  FuseView(const std::string& source, const std::string& target) {
    std::filesystem::create_directory(target);
    chmod(target.c_str(), 0777);
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no FUSE here (/dev/fuse cannot be opened)";
      return;
    }
    const CommandResult run = Run("bindfs", {"-o", "allow_other", source, target});
    if (run.status != 0) {
      why_ = "bindfs cannot mount a FUSE view here (status " + std::to_string(run.status) +
             "): " + run.err;
      return;
    }
    target_ = target;
  }
  ~FuseView() {
    if (!target_.empty()) Run("fusermount", {"-u", "-z", target_});
  }
  FuseView(const FuseView&) = delete;
  FuseView& operator=(const FuseView&) = delete;
  // Empty when mounted, else why not.
  const std::string& why() const { return why_; }

 private:
  std::string target_;
  std::string why_;
};

// The immutable attribute on a file, taken off again at the end (else it cannot be removed).
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path) { set_ = Set(FS_IMMUTABLE_FL); }
  ~Immutable() {
    if (set_) Set(0);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool set() const { return set_; }

 private:
  bool Set(int wanted) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = (flags & ~FS_IMMUTABLE_FL) | wanted;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }
  std::string path_;
  bool set_ = false;
};

// Runs command (a wrapper that changes its process before it execs the program: prlimit,
// setpriv) in the folder, keeping the same process: the session's pid is the program's.
SessionOptions Started(const FixtureFolder& folder, const std::vector<std::string>& command) {
  SessionOptions o;
  o.cwd = folder.path();
  o.program = command.front();
  o.args.assign(command.begin() + 1, command.end());
  return o;
}

SessionOptions Wrapped(const FixtureFolder& folder, std::vector<std::string> wrapper) {
  wrapper.push_back(VOXIBAR_BINARY);
  return Started(folder, wrapper);
}

SessionOptions InFolder(const FixtureFolder& folder) {
  SessionOptions o;
  o.cwd = folder.path();
  return o;
}

// From the start to the search with the result file name typed.
testing::AssertionResult SearchSavingTo(PtySession& s, const std::string& name) {
  if (auto r = AtWordPrompt(s); !r) return r;
  s.Send("beau\r");
  if (auto r = s.WaitForRow(8, SAVE_QUESTION); !r) return r;
  s.Send("y");
  if (auto r = s.WaitForRow(10, FILE_NAME_PROMPT); !r) return r;
  s.Send(name + "\r");
  return testing::AssertionSuccess();
}

// The program ended through its error report with number, and left the terminal as found.
testing::AssertionResult EndedWithError(PtySession& s, int number, int row) {
  const ExitStatus status = s.WaitExit();
  if (!status.exited || status.code != number) {
    return testing::AssertionFailure() << status.Describe() << ", want error " << number << "\n"
                                       << s.Text();
  }
  if (!IsErrorReport(s.Row(row), number)) {
    return testing::AssertionFailure()
           << "no report of error " << number << " on row " << row << ":\n"
           << s.Text();
  }
  if (auto r = ModesRestored(s); !r) return r;
  if (!s.CursorVisible()) return testing::AssertionFailure() << "cursor hidden";
  return testing::AssertionSuccess();
}

// beau and many words a phoneme away: more result lines than a small disk holds.
void ManyMatches(const FixtureFolder& folder, int matches) {
  Dictionary d;
  d.Entry("bO/beau");
  for (int i = 1; i <= matches; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "w%04d", i);
    d.Entry(std::string("bo/") + name);
  }
  d.FillTo(ENTRY_COUNT).WriteTo(folder);
}

std::string ManyMatchesFile(int matches) {
  std::string text = ResultLine("beau");
  for (int i = 1; i <= matches; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "w%04d", i);
    text += ResultLine(name);
  }
  return text;
}

// The search ended in error 61 somewhere in the listing, with the terminal put back, and
// the result file name holds a beginning of the lines; returns what it holds.
std::string SavedUntilFull(PtySession& s, const FixtureFolder& folder, const std::string& name,
                           int matches) {
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 61) << status.Describe() << "\n" << s.Text();
  const int row = ErrorRow(s);
  EXPECT_GT(row, 0) << s.Text();
  EXPECT_TRUE(IsErrorReport(s.Row(row), 61)) << s.Row(row);
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_TRUE(s.CursorVisible());
  const std::string saved = folder.Read(name);
  const std::string expected = ManyMatchesFile(matches);
  EXPECT_LT(saved.size(), expected.size());
  EXPECT_EQ(saved, expected.substr(0, saved.size()));
  return saved;
}

TEST(Faults, DiskFullWhileSavingKeepsTheLinesWrittenBefore) {
  constexpr int MATCHES = 400;  // 401 lines of 20 bytes: twice what a 4 KiB disk holds
  FixtureFolder folder;
  ManyMatches(folder, MATCHES);
  Mount disk("tmpfs", folder.PathOf("disk"), "tmpfs", 0, "size=4k");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  }
  PtySession s(InFolder(folder));
  ASSERT_TRUE(SearchSavingTo(s, "disk/res"));
  s.Send(std::string(60, ' '));  // the pauses; what is left waits unread
  // Everything the disk took stays: the lines before the failure and the part of the
  // failing write it accepted.
  EXPECT_GE(SavedUntilFull(s, folder, "disk/res.txt", MATCHES).size(), 4096u - 20u);
}

// After the report, once the terminal is back, one line on standard error in words.
TEST(Faults, AnErrorIsExplainedBelowItsReport) {
  FixtureFolder folder;
  const std::string where = std::filesystem::canonical(folder.path()).string();
  const std::string line = "voxibar: error 53 (file not found): no dico.txt in " + where +
                           "; copy the dico.txt shipped with voxibar (share/voxibar/dico.txt "
                           "under its installation prefix) here or start voxibar -d FILE";
  {
    // Standard error elsewhere: the line there alone, the terminal's cursor below the
    // report row for what the shell writes next.
    SessionOptions o = InFolder(folder);
    o.stderr_path = folder.PathOf("stderr");
    PtySession s(o);
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\r");
    EXPECT_TRUE(EndedWithError(s, 53, 8));
    EXPECT_EQ(s.Row(8), "Error 53  at pgm-ctr: 200");
    EXPECT_EQ(s.Cursor(), std::pair(9, 1));
    EXPECT_EQ(folder.Read("stderr"), line + "\n");
  }
  {
    // Standard error on the terminal: the line below the report row.
    PtySession s(InFolder(folder));
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\r");
    EXPECT_TRUE(EndedWithError(s, 53, 8));
    EXPECT_EQ(s.Row(9) + s.Row(10) + s.Row(11), line);
  }
}

TEST(Faults, FileSizeLimitWhileSavingIsDiskFull) {
  // ulimit -f 1: writes past 1 KiB fail (SIGXFSZ is ignored) instead of killing the program.
  constexpr int MATCHES = 200;
  FixtureFolder folder;
  ManyMatches(folder, MATCHES);
  PtySession s(Wrapped(folder, {"/usr/bin/prlimit", "--fsize=1024", "--"}));
  ASSERT_TRUE(SearchSavingTo(s, "res"));
  s.Send(std::string(30, ' '));  // the pauses
  EXPECT_EQ(SavedUntilFull(s, folder, "res.txt", MATCHES).size(), 1024u);
}

TEST(Faults, AResultFifoWhoseReaderGoesAwayIsADeviceError) {
  FixtureFolder folder;
  ManyMatches(folder, 30);
  ASSERT_EQ(mkfifo(folder.PathOf("res.txt").c_str(), 0644), 0);
  const int reader = open(folder.PathOf("res.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  PtySession s(InFolder(folder));
  ASSERT_TRUE(SearchSavingTo(s, "res"));
  // At the first pause ten lines are in the FIFO; the reader takes them and goes.
  ASSERT_TRUE(s.WaitForRow(14, PAUSE));
  std::string got(4096, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(got, ManyMatchesFile(30).substr(0, 10 * 20));
  s.Send(" ");  // the eleventh line's write finds nobody to read it (SIGPIPE is ignored)
  EXPECT_TRUE(EndedWithError(s, 57, 17));
}

TEST(Faults, ADictionaryFifoWithoutWriterIsADeviceError) {
  FixtureFolder folder;
  ASSERT_EQ(mkfifo(folder.PathOf("dico.txt").c_str(), 0644), 0);
  PtySession s(InFolder(folder));
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  // Refused after a short wait rather than hanging in open().
  EXPECT_TRUE(EndedWithError(s, 57, 8));
}

TEST(Faults, FullDeviceAsTheResultFileFailsTheFirstWrite) {
  // Where no small disk can be mounted, /dev/full under the result file's name.
  FixtureFolder folder;
  ManyMatches(folder, 3);
  std::filesystem::create_symlink("/dev/full", folder.PathOf("res.txt"));
  PtySession s(InFolder(folder));
  ASSERT_TRUE(SearchSavingTo(s, "res"));
  // The first match line is shown, then its file line fails.
  EXPECT_TRUE(EndedWithError(s, 61, 5));
  EXPECT_EQ(s.Row(3), "beau / beau");
}

// A result file name the file system refuses: the case's set-up makes it so, or says why
// it cannot here.
struct Refusal {
  const char* name;
  std::string typed;  // the name typed at the prompt (".txt" is added)
  int error;
  // Prepares the fixture; returns "" when ready, else why the case cannot run here.
  std::function<std::string(const FixtureFolder&, std::vector<std::shared_ptr<void>>&)> setup;
  bool as_user = false;  // run the program as an ordinary user (root passes every mode)
};

// A typed name of length characters that reaches the file notes in the folder: "./" and
// "/" in front of it, as many as it takes.
std::string NotesAt(std::size_t length) {
  std::string typed = (length - 5) % 2 == 0 ? "" : "/";
  while (typed.size() + 5 < length) typed = "./" + typed;
  return typed + "notes";
}

std::string WithNotes(const FixtureFolder& f, std::vector<std::shared_ptr<void>>&) {
  f.Write("notes", "kept\r\n");
  return "";
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<Refusal> Refusals() {
  return {
      {"MissingDirectory", "nodir/res", 76,
       [](const FixtureFolder&, auto&) { return std::string(); }},
      {"FileInPlaceOfADirectory", "dico.txt/res", 76,
       [](const FixtureFolder&, auto&) { return std::string(); }},
      {"DirectoryOfThatName", "res", 75,
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_directory(f.PathOf("res.txt"));
         return std::string();
       }},
      {"ImmutableFile", "res", 75,
       [](const FixtureFolder& f, auto& keep) {
         f.Write("res.txt", "kept\r\n");
         auto attribute = std::make_shared<Immutable>(f.PathOf("res.txt"));
         keep.push_back(attribute);
         return attribute->set() ? std::string() : "no immutable attribute (needs root, ext4)";
       }},
      {"ReadOnlyMount", "ro/res", 70,
       [](const FixtureFolder& f, auto& keep) {
         std::filesystem::create_directory(f.PathOf("rw"));
         auto ro =
             std::make_shared<Mount>(f.PathOf("rw"), f.PathOf("ro"), nullptr, MS_BIND, nullptr);
         keep.push_back(ro);
         return ro->MakeReadOnly() ? std::string() : "no read-only bind mount (needs root)";
       }},
      // Nobody reads it: refused after a short wait rather than hanging in open().
      {"FifoWithoutReader", "res", 57,
       [](const FixtureFolder& f, auto&) {
         return mkfifo(f.PathOf("res.txt").c_str(), 0644) == 0 ? std::string() : "no FIFO";
       }},
      {"ReadOnlyFile", "res", 75,
       [](const FixtureFolder& f, auto&) {
         f.Write("res.txt", "kept\r\n");
         chmod(f.PathOf("res.txt").c_str(), 0444);
         return std::string();
       },
       true},
      {"ReadOnlyDirectory", "sub/res", 75,
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_directory(f.PathOf("sub"));
         chmod(f.PathOf("sub").c_str(), 0555);
         return std::string();
       },
       true},
      // Too long with ".txt" for the 255 characters a name may have: cut to the limit, it
      // would name notes., notes.t, notes.tx and, at 255, overwrite notes.
      {"LongerThanTheLimitBy1", NotesAt(252), 64, WithNotes},
      {"LongerThanTheLimitBy2", NotesAt(253), 64, WithNotes},
      {"LongerThanTheLimitBy3", NotesAt(254), 64, WithNotes},
      {"LongerThanTheLimitBy4", NotesAt(255), 64, WithNotes},
  };
}

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedResultFile : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedResultFile, EndsWithItsErrorAndChangesNothing) {
  const Refusal& c = GetParam();
  std::optional<UserStage> stage;
  if (c.as_user) {
    stage.emplace(OrdinaryUser(), VOXIBAR_BINARY);
    if (!stage->ready()) GTEST_SKIP() << stage->why_not();
  }
  FixtureFolder folder(stage ? stage->path() : std::string());
  ManyMatches(folder, 1);
  if (stage) {
    // Whatever the umask: the user reads the dictionary and writes the folder.
    chmod(folder.path().c_str(), 0777);
    chmod(folder.PathOf("dico.txt").c_str(), 0644);
  }
  std::vector<std::shared_ptr<void>> keep;  // what the set-up holds until the end
  if (std::string why = c.setup(folder, keep); !why.empty()) GTEST_SKIP() << why;

  const std::vector<std::string> before = Listing(folder.path());
  PtySession s(stage ? Started(folder, stage->Command()) : InFolder(folder));
  ASSERT_TRUE(SearchSavingTo(s, c.typed));
  // The typed name's rows from row 11, an empty row, the report.
  const int rows = static_cast<int>(("? " + c.typed).size() + 79) / 80;
  EXPECT_TRUE(EndedWithError(s, c.error, 11 + rows + 1));
  std::string typed;
  for (int row = 11; row < 11 + rows; ++row) typed += s.Row(row);
  EXPECT_EQ(typed, "? " + c.typed);
  EXPECT_EQ(s.Row(11 + rows), "");
  for (const char* kept : {"res.txt", "notes"}) {
    if (std::filesystem::is_regular_file(folder.PathOf(kept))) {
      EXPECT_EQ(folder.Read(kept), "kept\r\n") << kept;
    }
  }
  EXPECT_EQ(Listing(folder.path()), before) << "no file made or removed";
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedResultFile, testing::ValuesIn(Refusals()),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return info.param.name;
                         });

TEST(Faults, TheLongestResultNameThatFitsIsUsedWhole) {
  // 251 characters and ".txt": exactly the limit, saved under the name shown.
  FixtureFolder folder;
  ManyMatches(folder, 1);
  folder.Write("notes", "kept\r\n");
  PtySession s(InFolder(folder));
  ASSERT_TRUE(SearchSavingTo(s, NotesAt(251)));
  ASSERT_TRUE(s.WaitForText(FINISHED));
  s.Send("c");
  ASSERT_TRUE(s.WaitForText(CHOICE));
  EXPECT_NE(s.Text().find("notes.txt"), std::string::npos) << s.Text();
  EXPECT_EQ(folder.Read("notes.txt"), ResultLine("beau") + ResultLine("w0001"));
  EXPECT_EQ(folder.Read("notes"), "kept\r\n");
  s.Send("q");
  EXPECT_TRUE(s.WaitExit().exited);
}

// Every way of naming the dictionary as the result file: refused with 75 before anything
// is written, the dictionary untouched, whether the folders can be listed or not.
struct DictionaryAlias {
  const char* name;
  std::string typed;
  // Prepares the fixture; returns "" when ready, else why the case cannot run here.
  std::function<std::string(const FixtureFolder&, std::vector<std::shared_ptr<void>>&)> setup;
  std::string cwd = {};                   // the folder the program runs in, below the fixture's
  std::vector<std::string> wrapper = {};  // run before the program, as its user
};

std::string Ready(const FixtureFolder&, std::vector<std::shared_ptr<void>>&) { return ""; }

// A folder that the ordinary user of these tests owns and may enter and write in but not
// list.
void MakeUnlistedFolder(const std::string& path) {
  std::filesystem::create_directory(path);
  if (const OrdinaryUser user; user.switches()) chown(path.c_str(), user.uid(), user.gid());
  chmod(path.c_str(), 0300);
}

// The dictionary moved into a new folder of the fixture that anyone may write in.
void MoveIntoFolder(const FixtureFolder& f, const char* folder) {
  std::filesystem::create_directory(f.PathOf(folder));
  chmod(f.PathOf(folder).c_str(), 0777);
  std::filesystem::rename(f.PathOf("dico.txt"), f.PathOf(std::string(folder) + "/dico.txt"));
}

std::vector<DictionaryAlias> DictionaryAliases() {
  return {
      {"SameName", "dico", Ready},
      {"OtherLetterCase", "DICO", Ready},
      {"HardLink", "hard",
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_hard_link(f.PathOf("dico.txt"), f.PathOf("hard.txt"));
         return std::string();
       }},
      {"SymbolicLink", "link",
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_symlink("dico.txt", f.PathOf("link.txt"));
         return std::string();
       }},
      {"BindMount", "bound/dico",
       [](const FixtureFolder& f, auto& keep) {
         auto bound =
             std::make_shared<Mount>(f.path(), f.PathOf("bound"), nullptr, MS_BIND, nullptr);
         keep.push_back(bound);
         return bound->mounted() ? std::string() : "no bind mount (needs root)";
       }},
      // A FUSE view of the dictionary's folder: the same file under another device and
      // inode, told by its bytes.
      {"FuseView", "../view/dico",
       [](const FixtureFolder& f, auto& keep) {
         MoveIntoFolder(f, "w");
         auto view = std::make_shared<FuseView>(f.PathOf("w"), f.PathOf("view"));
         keep.push_back(view);
         return view->why();
       },
       "w"},
      // The program in an overlay whose lower folder holds the dictionary, the name typed
      // through the lower folder: the merged file has the overlay's device.
      {"OverlayLowerFolder", "../lower/dico",
       [](const FixtureFolder& f, auto& keep) {
         MoveIntoFolder(f, "lower");
         for (const char* folder : {"upper", "work"}) {
           std::filesystem::create_directory(f.PathOf(folder));
         }
         const std::string options = "lowerdir=" + f.PathOf("lower") + ",upperdir=" +
                                     f.PathOf("upper") + ",workdir=" + f.PathOf("work");
         auto overlay =
             std::make_shared<Mount>("overlay", f.PathOf("merged"), "overlay", 0, options.c_str());
         keep.push_back(overlay);
         chmod(f.PathOf("merged").c_str(), 0777);
         return overlay->mounted() ? std::string() : "no overlay mount (needs root)";
       },
       "merged"},
      {"ProcCwd", "/proc/self/cwd/dico", Ready},
      {"ProcFd", "/proc/self/fd/7/dico", Ready, "", {"/bin/sh", "-c", "exec 7<. && exec \"$0\""}},
      // Folders that can be entered but not listed (as an ordinary user): the letter-case
      // lookup finds nothing there and the name is opened as typed.
      {"UnlistedFolder", "dico",
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_directory(f.PathOf("w"));
         std::filesystem::rename(f.PathOf("dico.txt"), f.PathOf("w/dico.txt"));
         MakeUnlistedFolder(f.PathOf("w"));
         return std::string();
       },
       "w"},
      {"HardLinkInAnUnlistedFolder", "w/x",
       [](const FixtureFolder& f, auto&) {
         std::filesystem::create_directory(f.PathOf("w"));
         std::filesystem::create_hard_link(f.PathOf("dico.txt"), f.PathOf("w/x.txt"));
         MakeUnlistedFolder(f.PathOf("w"));
         return std::string();
       }},
  };
}

struct AliasRun {
  DictionaryAlias alias;
  bool as_user;
};

void PrintTo(const AliasRun& c, std::ostream* os) {
  *os << c.alias.name << (c.as_user ? " as nobody" : "");
}

std::vector<AliasRun> AliasRuns() {
  std::vector<AliasRun> runs;
  for (const DictionaryAlias& alias : DictionaryAliases()) {
    runs.push_back({alias, false});
    runs.push_back({alias, true});
  }
  return runs;
}

class DictionaryAsResultFile : public testing::TestWithParam<AliasRun> {};

TEST_P(DictionaryAsResultFile, IsRefusedAndNeverEmptied) {
  const DictionaryAlias& c = GetParam().alias;
  const bool as_user = GetParam().as_user;
  if (!as_user && !IsRoot()) GTEST_SKIP() << "needs root";
  const OrdinaryUser user;
  std::optional<UserStage> stage;
  if (as_user) {
    stage.emplace(user, VOXIBAR_BINARY);
    if (!stage->ready()) GTEST_SKIP() << stage->why_not();
  }
  FixtureFolder folder(stage ? stage->path() : std::string());
  ManyMatches(folder, 1);
  const std::string before = folder.Read("dico.txt");
  // Writable by anyone, so that only the program's own rule can keep it.
  chmod(folder.path().c_str(), 0777);
  chmod(folder.PathOf("dico.txt").c_str(), 0666);
  std::vector<std::shared_ptr<void>> keep;
  if (std::string why = c.setup(folder, keep); !why.empty()) GTEST_SKIP() << why;

  SessionOptions o = stage                ? Started(folder, stage->Command(c.wrapper))
                     : c.wrapper.empty() ? InFolder(folder)
                                         : Wrapped(folder, c.wrapper);
  if (!c.cwd.empty()) o.cwd = folder.PathOf(c.cwd);
  if (as_user) {
    // The path the name takes where it is spelled out, else the dictionary beside it: the
    // test's own check that only the program's rule is left to keep the dictionary.
    std::string through = o.cwd + "/" + c.typed + ".txt";
    if (c.typed[0] == '/' || !std::filesystem::exists(through)) through = o.cwd + "/dico.txt";
    ASSERT_TRUE(user.May(through, W_OK)) << through;
  }
  PtySession s(o);
  ASSERT_TRUE(SearchSavingTo(s, c.typed));
  EXPECT_TRUE(EndedWithError(s, 75, 13));
  EXPECT_EQ(s.Row(13), "Error 75  at pgm-ctr: 300");
  EXPECT_EQ(s.Row(11), "? " + c.typed);
  const std::string after = folder.Read(c.cwd.empty() ? "dico.txt" : c.cwd + "/dico.txt");
  EXPECT_TRUE(after == before) << "the dictionary holds " << after.size() << " of its "
                               << before.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Aliases, DictionaryAsResultFile, testing::ValuesIn(AliasRuns()),
                         [](const testing::TestParamInfo<AliasRun>& info) {
                           return std::string(info.param.alias.name) +
                                  (info.param.as_user ? "AsNobody" : "AsRoot");
                         });

// A dictionary named with -d that is no regular file, or whose path is longer than the
// 255 characters of a typed name: every search of the full-screen program reads the same
// entries (the bytes of a pipe or device are read once, before the screen is taken), or
// it is refused before the screen with the reason.
struct NamedDictionary {
  const char* name;
  // Prepares the fixture (its dictionary.txt holds beau and two matches) and the session.
  std::function<void(const FixtureFolder&, SessionOptions&, std::vector<std::shared_ptr<void>>&)>
      setup;
  std::string refusal = {};  // the message on standard error; empty: the searches run
};

void PrintTo(const NamedDictionary& c, std::ostream* os) { *os << c.name; }

// Runs the program as the last command of a shell line, the dictionary's text at hand.
void ThroughTheShell(SessionOptions& o, const char* shell, const std::string& line) {
  o.program = shell;
  o.args = {"-c", line, VOXIBAR_BINARY};
}

// A writer that opens a FIFO once a reader is there, writes text and closes it, from a
// thread of its own; it gives up after ten seconds, and a reader that goes away only
// ends its writing.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string text)
      : thread_([path = std::move(path), text = std::move(text)] {
          signal(SIGPIPE, SIG_IGN);
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          int fd = -1;
          while (fd < 0 && std::chrono::steady_clock::now() < end) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (fd < 0) return;
          fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
          for (std::string_view rest = text; !rest.empty();) {
            const ssize_t n = write(fd, rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
          }
          close(fd);
        }) {}
  ~FifoWriter() { thread_.join(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::thread thread_;
};

std::vector<NamedDictionary> NamedDictionaries() {
  return {
      {"StandardInputAPipe",
       [](const FixtureFolder&, SessionOptions& o, auto&) {
         ThroughTheShell(o, "/bin/sh", "cat dictionary.txt | exec \"$0\" -d /dev/stdin");
       }},
      {"ProcessSubstitution",
       [](const FixtureFolder&, SessionOptions& o, auto&) {
         ThroughTheShell(o, "/bin/bash", "exec \"$0\" -d <(cat dictionary.txt)");
       }},
      {"FifoWithAWriter",
       [](const FixtureFolder& f, SessionOptions& o, auto& keep) {
         mkfifo(f.PathOf("fifo").c_str(), 0644);
         keep.push_back(std::make_shared<FifoWriter>(f.PathOf("fifo"), f.Read("dictionary.txt")));
         o.args = {"-d", "fifo"};
       }},
      {"FifoWithoutAWriter",
       [](const FixtureFolder& f, SessionOptions& o, auto&) {
         mkfifo(f.PathOf("fifo").c_str(), 0644);
         o.args = {"-d", "fifo"};
       },
       "voxibar: fifo: nobody writes to it (a FIFO without a writer)\n"},
      {"EndlessDevice",
       [](const FixtureFolder&, SessionOptions& o, auto&) { o.args = {"-d", "/dev/zero"}; },
       "voxibar: /dev/zero: more than 64 MiB, and not a regular file (the full-screen program "
       "reads such a dictionary into memory)\n"},
      {"PathLongerThanANameMayBe",
       [](const FixtureFolder& f, SessionOptions& o, auto&) {
         const std::string folder = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
                                    std::string(100, 'c');
         std::filesystem::create_directories(f.PathOf(folder));
         std::filesystem::rename(f.PathOf("dictionary.txt"), f.PathOf(folder + "/dico.txt"));
         o.args = {"-d", folder + "/dico.txt"};
       }},
  };
}

class DictionaryOfD : public testing::TestWithParam<NamedDictionary> {};

TEST_P(DictionaryOfD, EverySearchReadsTheSameEntriesOrItIsRefusedFirst) {
  const NamedDictionary& c = GetParam();
  FixtureFolder folder;
  Dictionary().Entry("bO/beau").Entry("bo/bot").Entry("bu/bout").FillTo(ENTRY_COUNT).WriteTo(folder);
  std::filesystem::rename(folder.PathOf("dico.txt"), folder.PathOf("dictionary.txt"));
  SessionOptions o = InFolder(folder);
  o.stderr_path = folder.PathOf("stderr");
  std::vector<std::shared_ptr<void>> keep;
  c.setup(folder, o, keep);
  PtySession s(o);
  if (!c.refusal.empty()) {
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code == 2) << status.Describe();
    EXPECT_EQ(folder.Read("stderr"), c.refusal);
    EXPECT_EQ(s.Text().find(TITLE), std::string::npos) << "refused before the screen";
    EXPECT_TRUE(ModesRestored(s));
    return;
  }
  // Two searches: four passes over the same entries.
  for (int search = 1; search <= 2; ++search) {
    SCOPED_TRACE("search " + std::to_string(search));
    ASSERT_TRUE(AtWordPrompt(s)) << folder.Read("stderr");
    s.Send("beau\r");
    ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
    s.Send("n");
    ASSERT_TRUE(s.WaitForText(FINISHED));
    EXPECT_EQ(s.Row(3), "beau / beau");
    EXPECT_EQ(s.Row(4), "beau / bot");
    EXPECT_EQ(s.Row(5), "beau / bout");
    EXPECT_EQ(s.Row(7), FINISHED);
    s.Send("c");
    ASSERT_TRUE(s.WaitForText(CHOICE));
    s.Send(search == 1 ? "o" : "q");
  }
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << s.Text();
  EXPECT_EQ(folder.Read("stderr"), "");
}

INSTANTIATE_TEST_SUITE_P(NotRegularOrLong, DictionaryOfD, testing::ValuesIn(NamedDictionaries()),
                         [](const testing::TestParamInfo<NamedDictionary>& info) {
                           return info.param.name;
                         });

// How a run under a limit ended: every one must be clean.
struct Outcome {
  bool refused = false;   // ended before the title, with a message of its own
  bool finished = false;  // the search ran to the choice prompt and the user quit
  int error = 0;          // the number of the error report shown
  std::string what;       // for messages
};

// Runs a saved search to the end under the wrapper; fails on anything but a clean end.
testing::AssertionResult RunsCleanly(const FixtureFolder& folder, std::vector<std::string> wrapper,
                                     Outcome& outcome) {
  SessionOptions o = Wrapped(folder, std::move(wrapper));
  o.stderr_path = folder.PathOf("stderr");
  PtySession s(o);
  // Each step waits for what comes next, or for the program to end instead.
  const auto gone = [&] { return s.ProcessState() == 'Z' || s.ProcessState() == 0; };
  const auto until = [&](const std::function<bool()>& next, const char* what) {
    return s.WaitFor([&] { return next() || gone(); }, what) && !gone();
  };
  if (until([&] { return s.Row(6) == "?"; }, "the word prompt")) {
    s.Send("beau\r");
    if (until([&] { return s.Row(8) == SAVE_QUESTION || ErrorRow(s) > 0; }, "the lookup")) {
      s.Send("yres\r");
      if (until([&] { return s.Text().find(FINISHED) != std::string::npos || ErrorRow(s) > 0; },
                "the search")) {
        s.Send("cq");
      }
    }
  }
  const ExitStatus status = s.WaitExit();
  outcome.what = status.Describe() + "; stderr: " + folder.Read("stderr") + "\n" + s.Text();
  if (!status.exited) return testing::AssertionFailure() << "not a clean end: " << outcome.what;
  if (const int row = ErrorRow(s); row > 0) {
    outcome.error = std::atoi(s.Row(row).c_str() + 6);
    if (status.code != outcome.error) {
      return testing::AssertionFailure() << "exit status is not the error: " << outcome.what;
    }
  } else if (status.code == 0) {
    outcome.finished = s.Text().find(CHOICE) != std::string::npos;
    if (!outcome.finished) return testing::AssertionFailure() << "no search: " << outcome.what;
  } else {
    outcome.refused = s.Row(1) != TITLE && !folder.Read("stderr").empty();
    if (!outcome.refused) return testing::AssertionFailure() << "silent failure: " << outcome.what;
  }
  if (auto r = ModesRestored(s); !r) return r << "\n" << outcome.what;
  return testing::AssertionSuccess();
}

TEST(Faults, TooFewFileHandlesEndInError67) {
  // From a limit too low to start to one high enough for the whole search: every run ends
  // cleanly, and some limit lets the program start but not open the dictionary or the
  // result file.
  FixtureFolder folder;
  ManyMatches(folder, 2);
  bool saw_67 = false;
  bool saw_finished = false;
  for (int limit = 3; limit <= 12 && !saw_finished; ++limit) {
    SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
    const std::string nofile = "--nofile=" + std::to_string(limit) + ":" + std::to_string(limit);
    Outcome outcome;
    const testing::AssertionResult clean =
        RunsCleanly(folder, {"/usr/bin/prlimit", nofile, "--"}, outcome);
    // UBSan checks an object's dynamic type by probing memory through a pipe of its own;
    // at the limit where the program has just enough handles that probe gets none and
    // reports a type mismatch that is not there. The sanitizer's limit, not the program's.
    if (SANITIZED &&
        outcome.what.find("does not point to an object of type") != std::string::npos) {
      continue;
    }
    EXPECT_TRUE(clean);
    EXPECT_TRUE(outcome.refused || outcome.finished || outcome.error == 67) << outcome.what;
    saw_67 = saw_67 || outcome.error == 67;
    saw_finished = saw_finished || outcome.finished;
  }
  // With the sanitizer's own probes competing for the last handles, the limits at which
  // only the program would run short all end in the probe's false report instead.
  if (!SANITIZED) {
    EXPECT_TRUE(saw_67);
  }
  EXPECT_TRUE(saw_finished);
}

TEST(Faults, TooLittleMemoryIsRefusedOrReportedNeverACrash) {
  // From a limit the loader cannot map the libraries in, through the program's own
  // start-up refusal, to one the whole search fits in, in steps of 128 KiB.
  if (SANITIZED) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
  FixtureFolder folder;
  ManyMatches(folder, 2);
  bool saw_finished = false;
  for (long kb = 4096; kb <= 10240; kb += 128) {
    SCOPED_TRACE("RLIMIT_AS " + std::to_string(kb) + " KiB");
    const std::string as = "--as=" + std::to_string(kb << 10);
    Outcome outcome;
    EXPECT_TRUE(RunsCleanly(folder, {"/usr/bin/prlimit", as, "--"}, outcome));
    // Out of memory is error 7 (the host refused) or 14 (no room for a text).
    EXPECT_TRUE(outcome.refused || outcome.finished || outcome.error == 7 || outcome.error == 14)
        << outcome.what;
    saw_finished = saw_finished || outcome.finished;
  }
  EXPECT_TRUE(saw_finished);
}

// The dictionary changes while the save question waits, between the two passes.
struct Change {
  const char* name;
  std::function<void(const FixtureFolder&)> apply;
  int error;
  int row;  // of the report: below the heading's empty row, or below the listing
};

std::vector<Change> Changes() {
  return {
      {"Removed", [](const FixtureFolder& f) { std::filesystem::remove(f.PathOf("dico.txt")); }, 53,
       4},
      {"ReplacedByAShorterFile",
       [](const FixtureFolder& f) {
         Dictionary d;
         d.Entry("bO/beau").FillTo(100).WriteTo(f);
       },
       62, 5},
      {"ReplacedByADirectory",
       [](const FixtureFolder& f) {
         std::filesystem::remove(f.PathOf("dico.txt"));
         std::filesystem::create_directory(f.PathOf("dico.txt"));
       },
       75, 4},
      {"TruncatedToNothing", [](const FixtureFolder& f) { f.Write("dico.txt", ""); }, 62, 4},
  };
}

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class DictionaryChangedBetweenPasses : public testing::TestWithParam<Change> {};

TEST_P(DictionaryChangedBetweenPasses, TheSearchPassReportsIt) {
  const Change& c = GetParam();
  FixtureFolder folder;
  ManyMatches(folder, 5);
  PtySession s(InFolder(folder));
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  c.apply(folder);
  s.Send("n");
  EXPECT_TRUE(EndedWithError(s, c.error, c.row));
  EXPECT_EQ(s.Row(1), HEADING);
}

INSTANTIATE_TEST_SUITE_P(Changes, DictionaryChangedBetweenPasses, testing::ValuesIn(Changes()),
                         [](const testing::TestParamInfo<Change>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
