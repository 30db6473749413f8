// Runs the real program as a command in a pipeline would: arguments, bytes on standard
// input, standard output and standard error read back whole, and how it ended. No
// terminal: the standard streams are pipes and the program has no controlling terminal
// of the test's.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct CommandResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit code, or 128 + the signal that ended it
  long peak_kb = 0;  // the most resident memory of the child or any it waited for
};

struct CommandOptions {
  std::vector<std::string> args;  // after argv[0]
  std::string input;              // standard input, then its end
  std::string cwd;                // empty: the test's own
  std::string program = VOXIBAR_BINARY;  // without a slash: searched in PATH
  std::vector<std::pair<std::string, std::string>> env{};  // variables added or replaced
};

// The command in the tests' locale (LANG and LC_ALL C.UTF-8, unless env names others), so
// that its messages and the shell's do not change with the locale of who runs the tests.
CommandResult RunCommand(const CommandOptions& options);

// This process's environment for a child: the variables of unset left out, those of set
// added or replaced, in that order.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset = {});

}  // namespace e2e
