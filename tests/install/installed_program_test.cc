// The program as a user gets it from `cmake --install`: the files land under the prefix,
// the installed binary runs a real search on a pseudo-terminal with a copy of the
// installed dictionary, and with the installed one itself where the folder has none (and
// saves there, never over it), its command-line mode finds the installed dictionary by
// itself, the installed manual page renders without warnings, and the uninstall target
// takes it all away again.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "encoding/cp437.h"
#include "tests/install/run_command.h"
#include "tests/support/command_run.h"
#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"
#include "tests/support/server_process.h"

namespace {

using e2e::CHOICE;
using e2e::FINISHED;
using e2e::FixtureFolder;
using e2e::PAUSE;
using e2e::PtySession;
using e2e::SAVE_QUESTION;
using e2e::SessionOptions;
using install::ReadFile;
using install::RunCommand;

constexpr int PAGE_LINES = 11;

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
        shown += encoding::Cp437Glyph(static_cast<std::uint8_t>(line[i]));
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
    const install::CommandOutput installed =
        RunCommand({VOXIBAR_CMAKE, "--install", VOXIBAR_BUILD_DIR, "--prefix", "/usr"},
                   {{"DESTDIR", destdir_.path()}});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  }

  std::string Installed(const std::string& dir, const std::string& name) const {
    return destdir_.path() + "/usr/" + dir + "/" + name;
  }
  std::string Binary() const { return Installed(VOXIBAR_INSTALL_BINDIR, "voxibar"); }
  std::string Dictionary() const { return Installed(VOXIBAR_INSTALL_DATADIR, "voxibar/dico.txt"); }
  std::string Lexicon() const { return Installed(VOXIBAR_INSTALL_DATADIR, "voxibar/lexicon.tsv"); }
  std::string ManualPage() const { return Installed(VOXIBAR_INSTALL_MANDIR, "man1/voxibar.1"); }

  // The installed binary started in work, its standard error kept for Stderr().
  SessionOptions In(const FixtureFolder& work) const {
    SessionOptions o;
    o.program = Binary();
    o.cwd = work.path();
    o.stderr_path = destdir_.PathOf("stderr");
    return o;
  }
  std::string Stderr() const { return ReadFile(destdir_.PathOf("stderr")); }

  // Types bon at the word prompt.
  static testing::AssertionResult ToSaveQuestion(PtySession& s) {
    if (auto r = s.WaitForRow(6, "?"); !r) return r;
    s.Send("bon\r");
    return s.WaitForRow(8, SAVE_QUESTION);
  }

  FixtureFolder destdir_;
};

TEST_F(InstalledProgram, EveryFileIsInPlace) {
  struct stat info {};
  for (const std::string& program :
       {Binary(), Installed(VOXIBAR_INSTALL_LIBEXECDIR, "voxibar/voxibar-serve")}) {
    ASSERT_EQ(stat(program.c_str(), &info), 0) << program;
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH)) << std::oct << info.st_mode;
  }
  const std::string source = VOXIBAR_SOURCE_DIR;
  const std::pair<std::string, std::string> copies[] = {
      {Dictionary(), source + "/data/dico.txt"},
      {Lexicon(), source + "/data/lexicon.tsv"},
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

  PtySession s(In(work));
  ASSERT_TRUE(ToSaveQuestion(s));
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
  EXPECT_EQ(Stderr(), "") << "./dico.txt is read without a word";
}

// Started where there is no dictionary, the installed program reads its own, says so
// before the screen takes over, and saves in the folder it was started in.
TEST_F(InstalledProgram, SearchesAndSavesWhereThereIsNoDictionary) {
  FixtureFolder work;
  // A lexicon table there is the command line's, never the full-screen program's.
  work.Write("lexicon.tsv", "written\tphonetic\nbon\tb3\n");
  const std::string before = ReadFile(Dictionary());
  PtySession s(In(work));
  ASSERT_TRUE(ToSaveQuestion(s));
  s.Send("y");
  ASSERT_TRUE(s.WaitForText(e2e::FILE_NAME_PROMPT));
  s.Send("bon\r");
  ASSERT_TRUE(s.WaitForRow(1, "Looking for words which sound like bon"));
  s.Send(std::string(20, ' '));  // the pauses; the finished message ignores what is left
  ASSERT_TRUE(s.WaitForText(FINISHED));
  s.Send("c");
  ASSERT_TRUE(s.WaitForText(CHOICE));
  s.Send("q");
  const e2e::ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();

  const std::string folder = std::filesystem::canonical(work.path()).string();
  EXPECT_EQ(Stderr(), "voxibar: no dico.txt in " + folder + ": reading the installed " +
                          std::filesystem::canonical(Dictionary()).string() +
                          "; result files go to " + folder + "\n");
  // As many lines as the command line finds in the same dictionary, each ending in bon.
  const std::string saved = ReadFile(work.PathOf("bon.txt"));
  const e2e::CommandResult count =
      e2e::RunCommand({{"-c", "-d", Dictionary(), "bon"}, "", work.path(), Binary()});
  EXPECT_EQ(std::to_string(std::count(saved.begin(), saved.end(), '\n')) + "\n", count.out);
  EXPECT_EQ(saved.rfind("bon\r\n"), saved.size() - 5);
  EXPECT_EQ(ReadFile(Dictionary()), before);
}

// The installed dictionary read so is guarded as ./dico.txt is: a result file that
// reaches it, here through a link, is refused and the dictionary left as it is.
TEST_F(InstalledProgram, RefusesTheInstalledDictionaryAsTheResultFile) {
  FixtureFolder work;
  std::filesystem::create_symlink(Dictionary(), work.PathOf("shipped.txt"));
  const std::string before = ReadFile(Dictionary());
  PtySession s(In(work));
  ASSERT_TRUE(ToSaveQuestion(s));
  s.Send("yshipped\r");
  const e2e::ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 75) << status.Describe();
  EXPECT_EQ(ReadFile(Dictionary()), before);
}

// Without -d the command-line mode reads the nearest of ./lexicon.tsv, ./dico.txt, the
// lexicon installed beside the program (wherever the prefix is) and the dico.txt
// installed there, and -v names the one it read.
TEST_F(InstalledProgram, CommandLineFindsTheNearestDictionary) {
  FixtureFolder work;
  const auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "-v");
    return e2e::RunCommand({arguments, "", work.path(), Binary()});
  };
  const std::string lexicon = std::filesystem::canonical(Lexicon());
  const e2e::CommandResult installed = run({"-c", "bon"});
  EXPECT_EQ(installed.status, 0);
  EXPECT_THAT(installed.err, testing::StartsWith("voxibar: dictionary " + lexicon + ": "));
  const e2e::CommandResult given = run({"-c", "-d", Lexicon(), "bon"});
  EXPECT_EQ(installed.out, given.out);

  std::filesystem::rename(Lexicon(), destdir_.PathOf("moved.tsv"));
  const e2e::CommandResult dico = run({"-c", "bon"});
  EXPECT_EQ(dico.err, "voxibar: dictionary " + std::filesystem::canonical(Dictionary()).string() +
                          ": 70646 entries (CP437)\n");
  EXPECT_EQ(dico.out, run({"-c", "-d", Dictionary(), "bon"}).out);
  EXPECT_NE(dico.out, installed.out);
  std::filesystem::rename(destdir_.PathOf("moved.tsv"), Lexicon());

  work.Write("dico.txt", "NMb3/bon\r\nNMd3/don\r\n");
  const e2e::CommandResult here = run({"bon"});
  EXPECT_EQ(here.out, "bon\ndon\n");
  EXPECT_EQ(here.err, "voxibar: dictionary dico.txt: 2 entries (CP437)\n");
  EXPECT_EQ(here.status, 0);

  work.Write("lexicon.tsv", "written\tphonetic\nbon\tb3\nbont\tb3\nœuf\t9f\n");
  const e2e::CommandResult nearest = run({"bon"});
  EXPECT_EQ(nearest.out, "bon\nbont\n");
  EXPECT_EQ(nearest.err, "voxibar: dictionary lexicon.tsv: 3 entries (UTF-8)\n");
}

// voxibar --serve from a fresh install: the installed dictionary served, the page
// answered, a clean stop.
TEST_F(InstalledProgram, ServesThePageOfTheInstalledDictionary) {
  FixtureFolder work;
  e2e::ServerProcess server({"--serve=127.0.0.1:0"}, work.path(), 120, Binary());
  ASSERT_TRUE(server.started()) << server.line() << server.ReadError();
  // The installed lexicon comes first, as on the command line.
  const std::string lexicon = Installed(VOXIBAR_INSTALL_DATADIR, "voxibar/lexicon.tsv");
  EXPECT_THAT(server.line(), testing::StartsWith("Serving " + lexicon + " ("));
  EXPECT_THAT(server.line(),
              testing::EndsWith(" entries) at http://127.0.0.1:" + std::to_string(server.port()) +
                                "/ (Ctrl-C stops it)"));
  httplib::Client client("127.0.0.1", server.port());
  // The first answer builds the index of the whole lexicon, which takes seconds under the
  // sanitizer on a busy machine: the wait is for a hang, not for speed.
  client.set_read_timeout(120, 0);
  const auto page = client.Get("/?word=bon");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<table class=\"matches\">"), std::string::npos);
  EXPECT_EQ(server.Stop(SIGTERM), 0) << server.ReadError();
}

TEST_F(InstalledProgram, ManualPageRendersWithoutWarnings) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(std::string("locale ") + locale);
    const install::CommandOutput man =
        RunCommand({"man", "--warnings", "-l", ManualPage()},
                   {{"MANWIDTH", "80"}, {"LANG", locale}, {"LC_ALL", locale}, {"MANPAGER", "cat"}});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    const std::string& page = man.out;
    for (const char* heading : {"VOXIBAR(1)", "COMMAND LINE", "OPTIONS", "KEYS", "RESULT FILE",
                                "ERRORS", "EXIT STATUS", "EXAMPLES", "Phoneme code", "FILES"}) {
      EXPECT_NE(page.find(heading), std::string::npos) << heading;
    }
  }
}

// Removing a source install: every file the install put in place goes, under the same
// DESTDIR, and so do the program's own folders; another program's file in a shared
// folder stays.
TEST_F(InstalledProgram, UninstallRemovesWhatWasInstalled) {
  const std::string others = Installed(VOXIBAR_INSTALL_MANDIR, "man1/other.1");
  std::ofstream(others) << "another program's manual page\n";
  const install::CommandOutput removed =
      RunCommand({VOXIBAR_CMAKE, "--build", VOXIBAR_BUILD_DIR, "--target", "uninstall"},
                 {{"DESTDIR", destdir_.path()}});
  ASSERT_EQ(removed.status, 0) << removed.out << removed.err;

  std::vector<std::string> left;  // files, and folders of the program's own
  for (const auto& entry : std::filesystem::recursive_directory_iterator(destdir_.path())) {
    if (!entry.is_directory() || entry.path().filename() == "voxibar") {
      left.push_back(entry.path().string());
    }
  }
  EXPECT_THAT(left, testing::ElementsAre(others)) << removed.out;
}

}  // namespace
