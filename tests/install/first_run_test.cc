// tools/build-and-run as a new user meets it, in a scratch clone of the repository at HEAD
// (committed work only): it builds, starts the program in a work folder of its own, says
// where result files go before the screen takes over, and leaves `git status` clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/install/run_command.h"
#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace {

using install::CommandOutput;
using install::RunCommand;
using testing::HasSubstr;

// The first start builds the whole program in Release.
constexpr int BUILD_TIMEOUT_MS = 600000;
const std::vector<std::pair<std::string, std::string>> BUILD_ENV = {{"JOBS", "4"}};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class FirstRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<e2e::FixtureFolder>();
    clone_ = scratch_->PathOf("clone");
    cloned_ = RunCommand({"git", "clone", "--quiet", VOXIBAR_SOURCE_DIR, clone_});
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  void SetUp() override {
    if (!std::filesystem::exists(VOXIBAR_SOURCE_DIR "/.git")) GTEST_SKIP() << "not a git checkout";
    ASSERT_EQ(cloned_.status, 0) << cloned_.err;
  }

  static std::string Script() { return clone_ + "/tools/build-and-run"; }

  // tools/build-and-run started on a terminal, in cwd, waited for through the build until
  // the program asks for the word.
  static std::unique_ptr<e2e::PtySession> Start(const std::string& cwd,
                                                const std::vector<std::string>& args = {}) {
    e2e::SessionOptions o;
    o.program = Script();
    o.args = args;
    o.cwd = cwd;
    o.env = BUILD_ENV;
    auto s = std::make_unique<e2e::PtySession>(o);
    EXPECT_TRUE(s->WaitForRow(6, "?", BUILD_TIMEOUT_MS));
    EXPECT_TRUE(e2e::AtWordPrompt(*s));
    return s;
  }

  static testing::AssertionResult CloneIsClean() {
    const CommandOutput status = RunCommand({"git", "-C", clone_, "status", "--porcelain"});
    if (status.status != 0) return testing::AssertionFailure() << status.err;
    if (!status.out.empty()) return testing::AssertionFailure() << "git status:\n" << status.out;
    return testing::AssertionSuccess();
  }

  static std::unique_ptr<e2e::FixtureFolder> scratch_;
  static std::string clone_;
  static CommandOutput cloned_;
};

std::unique_ptr<e2e::FixtureFolder> FirstRun::scratch_;
std::string FirstRun::clone_;
CommandOutput FirstRun::cloned_;

// Where the program starts, from where the script is run and what it is given; the
// message names that folder once, before the program's title.
TEST_F(FirstRun, StartsInAFolderOfItsOwnAndSaysWhich) {
  e2e::FixtureFolder with_dictionary;
  with_dictionary.Write("dico.txt", "a dictionary of the user's own\r\n");
  e2e::FixtureFolder empty;
  // A folder whose name would set the terminal's title: named with its controls escaped.
  const std::string hostile = empty.PathOf("e\x1b]2;PWNED\x07");
  std::filesystem::create_directory(hostile);
  struct Case {
    std::string what;
    std::string cwd;
    std::vector<std::string> args;
    std::string folder;          // where the program runs
    bool linked;                 // dico.txt there is a link made to the shipped one
    std::string shown = folder;  // the folder as the message names it
  };
  const Case cases[] = {
      {"from the clone's top", clone_, {}, clone_ + "/work", true},
      {"from the clone's data/", clone_ + "/data", {}, clone_ + "/work", true},
      {"from a folder holding dico.txt", with_dictionary.path(), {}, with_dictionary.path(), false},
      {"given a folder without dico.txt", clone_, {empty.path()}, empty.path(), true},
      {"given a folder with controls in its name",
       clone_,
       {hostile},
       hostile,
       true,
       empty.PathOf("e\\e]2;PWNED\\x07")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(clone_ + "/work");
    std::unique_ptr<e2e::PtySession> s = Start(c.cwd, c.args);
    const std::string message = "build-and-run: starting voxibar in " + c.shown +
                                (c.linked ? " (dico.txt: a link to the shipped dictionary)" : "") +
                                "; result files go there";
    const std::string& received = s->Received();
    EXPECT_EQ(Count(received, message), 1u) << received.substr(0, received.find(e2e::TITLE));
    EXPECT_LT(received.find(message), received.find(e2e::TITLE));
    s->HangUp();
    EXPECT_TRUE(s->WaitExit().ended);

    const std::filesystem::path dictionary = c.folder + "/dico.txt";
    if (c.linked) {
      ASSERT_TRUE(std::filesystem::is_symlink(dictionary));
      EXPECT_TRUE(std::filesystem::equivalent(dictionary, clone_ + "/data/dico.txt"));
    }
    EXPECT_TRUE(CloneIsClean());
  }
  EXPECT_EQ(with_dictionary.Read("dico.txt"), "a dictionary of the user's own\r\n");
}

// --serve starts the page's server in the work folder, on the shipped dictionary, and a
// hang-up of its terminal stops it cleanly.
TEST_F(FirstRun, ServesThePage) {
  e2e::SessionOptions o;
  o.program = Script();
  o.args = {"--serve=127.0.0.1:0"};
  o.cwd = clone_;
  o.env = BUILD_ENV;
  e2e::PtySession s(o);
  ASSERT_TRUE(s.WaitForText("(70646 entries) at http://127.0.0.1:", BUILD_TIMEOUT_MS));
  EXPECT_THAT(s.Received(), HasSubstr("build-and-run: serving the dictionary of " + clone_ +
                                      "/work (dico.txt: a link to the shipped dictionary)"));
  s.HangUp();
  const e2e::ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(CloneIsClean());
}

// The fault first seen: a saved list landed in data/. Now it goes to work/.
TEST_F(FirstRun, SavedListGoesToTheWorkFolder) {
  std::unique_ptr<e2e::PtySession> s = Start(clone_);
  s->Send("bon\r");
  ASSERT_TRUE(s->WaitForRow(8, e2e::SAVE_QUESTION));
  s->Send("y");
  ASSERT_TRUE(s->WaitForRow(10, e2e::FILE_NAME_PROMPT));
  s->Send("bon\r");
  // Past every pause to the end: a pause stands two rows above the cursor.
  auto finished = [&] { return s->Text().find(e2e::FINISHED) != std::string::npos; };
  auto at_pause = [&] {
    const int row = s->Cursor().first;
    return row > 2 && s->Row(row - 2) == e2e::PAUSE;
  };
  for (std::string previous;;) {
    ASSERT_TRUE(s->WaitFor([&] { return finished() || (at_pause() && s->Text() != previous); },
                           "the next pause or the end"));
    ASSERT_TRUE(s->Settle());
    if (finished()) break;
    previous = s->Text();
    s->Send(" ");
  }
  s->Send("c");
  ASSERT_TRUE(s->WaitForText(e2e::CHOICE));
  s->Send("q");
  const e2e::ExitStatus status = s->WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();

  EXPECT_THAT(install::ReadFile(clone_ + "/work/bon.txt"), HasSubstr("bon\r\n"));
  EXPECT_FALSE(std::filesystem::exists(clone_ + "/data/bon.txt"));
  EXPECT_TRUE(CloneIsClean());
}

TEST_F(FirstRun, UsageAndWrongArguments) {
  const std::string usage = "Usage: tools/build-and-run [--serve[=[ADDRESS:]PORT]] [FOLDER]\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // at its start
    std::string err;  // within it
  };
  const Case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--frobnicate"}, 2, "", "build-and-run: unknown option '--frobnicate'\n" + usage},
      {{"one", "two"}, 2, "", "build-and-run: one folder at most\n" + usage},
      {{clone_ + "/no-such-folder"}, 2, "", clone_ + "/no-such-folder is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> argv = {Script()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandOutput r = RunCommand(argv, BUILD_ENV, clone_);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << r.out;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_THAT(r.err, HasSubstr(c.err));
    }
  }
  EXPECT_TRUE(CloneIsClean());
}

// A build that fails says why: the compiler's messages on stderr, not a bare exit status.
TEST_F(FirstRun, FailedBuildShowsTheCompilerMessages) {
  const std::string source = clone_ + "/program/main.cc";
  std::ofstream(source, std::ios::app) << "\n#error broken on purpose by the first-run test\n";
  const CommandOutput r = RunCommand({Script()}, BUILD_ENV, clone_);
  RunCommand({"git", "-C", clone_, "checkout", "--", "program/main.cc"});
  EXPECT_NE(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("main.cc"));
  EXPECT_THAT(r.err, HasSubstr("error: #error broken on purpose by the first-run test"));
  EXPECT_THAT(r.err, testing::Not(HasSubstr("starting voxibar")));
  EXPECT_TRUE(CloneIsClean());
}

}  // namespace
