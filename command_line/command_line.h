// The command-line mode: the dictionary read whole, each word answered on standard output
// in UTF-8, the words not found named on standard error. It never touches the terminal.
#pragma once

#include "command_line/command_options.h"

namespace command_line {

// Does what options ask for (any action but FULL_SCREEN and SERVE): a usage error said, --help,
// --version, or the words answered. Returns the exit status.
int Run(const CommandOptions& options);

}  // namespace command_line
