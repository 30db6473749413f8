// Runs a command the way the install tests need: no terminal, standard input empty, its
// output kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/command_run.h"

namespace install {

using CommandOutput = e2e::CommandResult;

// Runs argv (argv[0] searched in PATH unless it has a slash) with the variables in env
// added or replaced, in the folder cwd when one is given.
CommandOutput RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& cwd = {});

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace install
