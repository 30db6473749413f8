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

CommandResult RunCommand(const CommandOptions& options);

}  // namespace e2e
