// The program as a user gets it from `cmake --install`: the files land under the prefix,
// the installed binary runs a real search on a pseudo-terminal with a copy of the
// installed dictionary, its command-line mode finds the installed dictionary by itself, and
// the installed manual page renders without warnings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/screen/cp437.h"
#include "tests/support/command_run.h"
#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

extern char** environ;

namespace {

using e2e::FixtureFolder;
using e2e::PtySession;
using e2e::SessionOptions;
using e2e::CHOICE;
using e2e::FINISHED;
using e2e::PAUSE;
using e2e::SAVE_QUESTION;

constexpr int PAGE_LINES = 11;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs argv with the variables in env added, its output in the files named; the exit
// status, or -1 when it could not be run or did not exit.
int RunCommand(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env, const std::string& out,
               const std::string& err) {
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) vars.push_back(entry);
  }
  for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> args_p;
  for (std::string& a : args) args_p.push_back(a.data());
  args_p.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args_p[0], &files, nullptr, args_p.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The written forms of a dico.txt as the screen shows them (CP437 glyphs in UTF-8).
std::set<std::string> WrittenForms(const std::string& dictionary) {
  std::set<std::string> forms;
  std::size_t start = 0;
  while (start < dictionary.size()) {
    std::size_t end = dictionary.find('\n', start);
    if (end == std::string::npos) end = dictionary.size();
    std::string line = dictionary.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t slash = line.find('/', 2);
    if (slash != std::string::npos) {
      std::string shown;
      for (std::size_t i = slash + 1; i < line.size(); ++i)
        shown += console::Cp437Glyph(static_cast<std::uint8_t>(line[i]));
      forms.insert(shown);
    }
    start = end + 1;
  }
  return forms;
}

// One `cmake --install` of this build, with the prefix packages use, into a DESTDIR of
// its own.
class InstalledProgram : public testing::Test {
 protected:
  void SetUp() override {
    const int status =
        RunCommand({VOXIBAR_CMAKE, "--install", VOXIBAR_BUILD_DIR, "--prefix", "/usr"},
                   {{"DESTDIR", destdir_.path()}}, destdir_.PathOf("install.out"),
                   destdir_.PathOf("install.err"));
    ASSERT_EQ(status, 0) << ReadFile(destdir_.PathOf("install.out"))
                         << ReadFile(destdir_.PathOf("install.err"));
  }

  std::string Installed(const std::string& dir, const std::string& name) const {
    return destdir_.path() + "/usr/" + dir + "/" + name;
  }
  std::string Binary() const { return Installed(VOXIBAR_INSTALL_BINDIR, "voxibar"); }
  std::string Dictionary() const { return Installed(VOXIBAR_INSTALL_DATADIR, "voxibar/dico.txt"); }
  std::string ManualPage() const { return Installed(VOXIBAR_INSTALL_MANDIR, "man1/voxibar.1"); }

  FixtureFolder destdir_;
};

TEST_F(InstalledProgram, EveryFileIsInPlace) {
  struct stat info {};
  ASSERT_EQ(stat(Binary().c_str(), &info), 0) << Binary();
  EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH)) << std::oct << info.st_mode;
  const std::string source = VOXIBAR_SOURCE_DIR;
  const std::pair<std::string, std::string> copies[] = {
      {Dictionary(), source + "/data/dico.txt"},
      {ManualPage(), source + "/docs/voxibar.1"},
      {Installed(VOXIBAR_INSTALL_DOCDIR, "LICENSE"), source + "/LICENSE"},
      {Installed(VOXIBAR_INSTALL_DOCDIR, "NOTICE"), source + "/data/NOTICE"},
  };
  for (const auto& [installed, original] : copies) {
    ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
    EXPECT_TRUE(ReadFile(installed) == ReadFile(original)) << installed << " differs";
  }
}

// A search for "bon" without saving, through every pause to the end and out, by the
// installed binary in a folder holding a copy of the installed dictionary.
TEST_F(InstalledProgram, SearchesWithTheInstalledDictionary) {
  FixtureFolder work;
  std::filesystem::copy_file(Dictionary(), work.PathOf("dico.txt"));
  const std::set<std::string> words = WrittenForms(ReadFile(Dictionary()));
  ASSERT_TRUE(words.count("bon")) << "the shipped dictionary has no bon";

  SessionOptions o;
  o.program = Binary();
  o.cwd = work.path();
  PtySession s(o);
  ASSERT_TRUE(s.WaitForRow(6, "?"));
  s.Send("bon\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  s.Send("n");
  ASSERT_TRUE(s.WaitForRow(1, "Looking for words which sound like bon"));

  // The match lines on rows first to last: "bon / " and a word of the dictionary.
  std::vector<std::string> listed;
  auto take = [&](int first, int last) {
    for (int r = first; r <= last; ++r) {
      const std::string row = s.Row(r);
      ASSERT_EQ(row.rfind("bon / ", 0), 0u) << "row " << r << ":\n" << s.Text();
      listed.push_back(row.substr(6));
      EXPECT_TRUE(words.count(listed.back())) << listed.back() << " is not in the dictionary";
    }
  };
  // A pause stands two rows above the cursor, an empty row between them.
  auto at_pause = [&] {
    const auto [row, column] = s.Cursor();
    return column == 1 && row > 2 + PAGE_LINES + 2 && s.Row(row - 2) == PAUSE &&
           s.Row(row - 1).empty();
  };
  int pauses = 0;
  std::string previous;
  for (;;) {
    ASSERT_TRUE(s.WaitFor(
        [&] {
          return s.Text().find(FINISHED) != std::string::npos ||
                 (at_pause() && s.Text() != previous);
        },
        "the next pause or the end"));
    ASSERT_TRUE(s.Settle());
    if (s.Text().find(FINISHED) != std::string::npos) break;
    ASSERT_TRUE(at_pause());
    const int pause_row = s.Cursor().first - 2;
    take(pause_row - PAGE_LINES, pause_row - 1);  // eleven lines to a page
    ++pauses;
    previous = s.Text();
    s.Send(" ");
  }
  // The last page: the match lines above the empty row before the finished message.
  const int finished_row = s.Cursor().first - 1;
  ASSERT_EQ(s.Row(finished_row), FINISHED) << s.Text();
  int first = finished_row - 1;
  while (first > 1 && s.Row(first - 1).rfind("bon / ", 0) == 0) --first;
  take(first, finished_row - 2);

  EXPECT_GE(pauses, 1) << "bon has more than eleven neighbours in any French dictionary";
  EXPECT_NE(std::find(listed.begin(), listed.end(), "bon"), listed.end());
  s.Send("c");
  ASSERT_TRUE(s.WaitForText(CHOICE));
  s.Send("q");
  const e2e::ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(e2e::ModesRestored(s));
  EXPECT_FALSE(work.Exists("bon.txt"));
}

// Without -d the command-line mode reads ./dico.txt, and where there is none the dictionary
// installed beside the program, wherever the prefix is.
TEST_F(InstalledProgram, CommandLineFindsTheInstalledDictionary) {
  FixtureFolder work;
  const e2e::CommandResult installed = e2e::RunCommand({{"-c", "bon"}, "", work.path(), Binary()});
  EXPECT_EQ(installed.err, "");
  EXPECT_EQ(installed.status, 0);
  const e2e::CommandResult built =
      e2e::RunCommand({{"-c", "-d", Dictionary(), "bon"}, "", work.path(), Binary()});
  EXPECT_EQ(installed.out, built.out);

  work.Write("dico.txt", "NMb3/bon\r\nNMd3/don\r\n");
  const e2e::CommandResult here = e2e::RunCommand({{"bon"}, "", work.path(), Binary()});
  EXPECT_EQ(here.out, "bon\ndon\n");
  EXPECT_EQ(here.status, 0);
}

TEST_F(InstalledProgram, ManualPageRendersWithoutWarnings) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(std::string("locale ") + locale);
    const int status =
        RunCommand({"man", "--warnings", "-l", ManualPage()},
                   {{"MANWIDTH", "80"}, {"LANG", locale}, {"LC_ALL", locale}, {"MANPAGER", "cat"}},
                   destdir_.PathOf("man.out"), destdir_.PathOf("man.err"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(destdir_.PathOf("man.err")), "");
    const std::string page = ReadFile(destdir_.PathOf("man.out"));
    for (const char* heading : {"VOXIBAR(1)", "COMMAND LINE", "OPTIONS", "KEYS", "RESULT FILE",
                                "ERRORS", "EXIT STATUS", "EXAMPLES", "Phoneme code", "FILES"}) {
      EXPECT_NE(page.find(heading), std::string::npos) << heading;
    }
  }
}

}  // namespace
