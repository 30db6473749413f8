// The command-line mode: the dictionary read whole, each word answered on standard output
// in UTF-8, the words not found named on standard error. It never touches the terminal.
#pragma once

#include <optional>

#include "command_line/command_options.h"
#include "lexicon/lexicon.h"

namespace command_line {

// The dictionary the command line reads (FILE of -d, else the default one), its written
// forms taken as --encoding says; none when there is none or it is refused, which is said
// on standard error. Throws lexicon::DictionaryError when it cannot be read.
std::optional<lexicon::Lexicon> LoadDictionary(const CommandOptions& options);

// Does what options ask for (any action but FULL_SCREEN and SERVE): a usage error said, --help,
// --version, or the words answered. Returns the exit status.
int Run(const CommandOptions& options);

}  // namespace command_line
