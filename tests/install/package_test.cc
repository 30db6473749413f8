// The Debian package as tools/make-package builds it, into a folder of this test's own:
// lintian reports no error and no warning, the package depends on the base libraries
// only, as README says, and the program, manual page and dictionary it holds work once
// unpacked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/run_command.h"
#include "tests/support/command_run.h"
#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"
#include "tests/support/server_process.h"

namespace {

using install::CommandOutput;
using install::RunCommand;
using testing::HasSubstr;

class DebianPackage : public testing::Test {
 protected:
  // One package for every case: it takes a whole Release build.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<e2e::FixtureFolder>();
    built_ = RunCommand({VOXIBAR_SOURCE_DIR "/tools/make-package", folder_->PathOf("build")},
                        {{"JOBS", "4"}});
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    ASSERT_EQ(built_.status, 0) << built_.err;
    deb_ = built_.out.substr(0, built_.out.find('\n'));
    ASSERT_TRUE(std::filesystem::is_regular_file(deb_)) << built_.out;
  }

  static std::unique_ptr<e2e::FixtureFolder> folder_;
  static CommandOutput built_;
  std::string deb_;
};

std::unique_ptr<e2e::FixtureFolder> DebianPackage::folder_;
CommandOutput DebianPackage::built_;

TEST_F(DebianPackage, LintianReportsNoErrorOrWarning) {
  const CommandOutput lintian = RunCommand({"lintian", "--fail-on", "error,warning", deb_});
  std::string reported;  // one line per tag, "E: voxibar: ..." or "W: ..."
  std::istringstream lines(lintian.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) reported += line + "\n";
  }
  EXPECT_EQ(reported, "");
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
}

// Any other library would come from a build that is not the plain Release one (the
// sanitizers' runtimes, say) and may be missing on the machine the package goes to.
// utf8proc normalises the command line's words, RE2 matches its patterns; cpp-httplib is
// the HTTP layer of voxibar --serve's program.
TEST_F(DebianPackage, DependsOnTheBaseLibrariesOnly) {
  const CommandOutput depends = RunCommand({"dpkg-deb", "--field", deb_, "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.err;
  std::set<std::string> names;
  std::istringstream fields(depends.out);
  for (std::string field; std::getline(fields, field, ',');) {
    std::istringstream words(field);
    std::string name;
    words >> name;
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"libc6", "libcpp-httplib0.11", "libgcc-s1", "libre2-9",
                                          "libstdc++6", "libtinfo6", "libutf8proc2"}))
      << depends.out;
}

// README shows the package's Depends as dpkg-deb prints it, under the command that does:
// the list a user reads is the package's own.
TEST_F(DebianPackage, ReadmeShowsItsDependencies) {
  const CommandOutput depends = RunCommand({"dpkg-deb", "--field", deb_, "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.err;
  const std::string readme = install::ReadFile(VOXIBAR_SOURCE_DIR "/README.md");
  const std::string command = "    $ dpkg-deb --field build/package/voxibar_*.deb Depends\n";
  const std::size_t at = readme.find(command);
  ASSERT_NE(at, std::string::npos) << "README does not show " << command;
  const std::size_t start = at + command.size();
  std::string shown = readme.substr(start, readme.find('\n', start) + 1 - start);
  ASSERT_EQ(shown.rfind("    ", 0), 0u) << shown;
  shown.erase(0, 4);
  EXPECT_EQ(shown, depends.out);
}

// The packing step strips the binary and compresses the manual page: both still work.
TEST_F(DebianPackage, UnpackedFilesWork) {
  e2e::FixtureFolder root;
  const CommandOutput unpacked = RunCommand({"dpkg-deb", "--extract", deb_, root.path()});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;

  const CommandOutput man =
      RunCommand({"man", "--warnings", "-l", root.PathOf("usr/share/man/man1/voxibar.1.gz")},
                 {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}});
  EXPECT_EQ(man.status, 0);
  EXPECT_EQ(man.err, "");
  EXPECT_THAT(man.out, HasSubstr("VOXIBAR(1)"));

  // Both dictionaries, as shipped; the command line reads the lexicon.
  for (const char* name : {"dico.txt", "lexicon.tsv"}) {
    EXPECT_TRUE(install::ReadFile(root.PathOf(std::string("usr/share/voxibar/") + name)) ==
                install::ReadFile(VOXIBAR_SOURCE_DIR "/data/" + std::string(name)))
        << name << " differs or is missing";
  }
  e2e::FixtureFolder work;
  const e2e::CommandResult counted =
      e2e::RunCommand({{"-v", "-c", "rillettes"}, "", work.path(), root.PathOf("usr/bin/voxibar")});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_THAT(counted.err, HasSubstr("usr/share/voxibar/lexicon.tsv: "));
  std::filesystem::copy_file(root.PathOf("usr/share/voxibar/dico.txt"), work.PathOf("dico.txt"));
  e2e::SessionOptions o;
  o.program = root.PathOf("usr/bin/voxibar");
  o.cwd = work.path();
  e2e::PtySession s(o);
  ASSERT_TRUE(s.WaitForRow(1, e2e::TITLE));
  ASSERT_TRUE(e2e::AtWordPrompt(s));
  s.Send("bon\r");
  ASSERT_TRUE(s.WaitForRow(8, e2e::SAVE_QUESTION));
  s.HangUp();
  EXPECT_TRUE(s.WaitExit().ended);

  // --serve finds its program where the package put it, beside the unpacked voxibar.
  e2e::ServerProcess server({"--serve=127.0.0.1:0"}, work.path(), 120,
                            root.PathOf("usr/bin/voxibar"));
  EXPECT_TRUE(server.started()) << server.line() << server.ReadError();
  EXPECT_EQ(server.Stop(SIGTERM), 0) << server.ReadError();
}

}  // namespace
