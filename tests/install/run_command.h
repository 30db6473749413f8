// Runs a command the way the install tests need: no terminal, standard input from
// /dev/null, its output kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace install {

struct CommandOutput {
  int status = -1;  // the exit status; -1 when it could not be run or did not exit
  std::string out;
  std::string err;
};

// Runs argv (argv[0] searched in PATH) with the variables in env added or replaced, in
// the folder cwd when one is given.
CommandOutput RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& cwd = {});

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace install
