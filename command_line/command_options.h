// The command line: GNU-style options read with getopt_long, and what they ask for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/dictionary_text.h"
#include "command_line/query.h"

namespace command_line {

enum class Action {
  FULL_SCREEN,   // no WORD: the full-screen program
  ANSWER_WORDS,  // the command-line mode
  SERVE,         // --serve: the page and the API over HTTP
  SHOW_HELP,
  SHOW_VERSION,
  USAGE_ERROR,  // error holds the one-line message
};

struct CommandOptions {
  Action action = Action::FULL_SCREEN;
  // What is asked of every word; its word is each of words in turn.
  Query query;
  bool verbose = false;                   // the dictionary read named on standard error
  std::optional<std::string> dictionary;  // -d FILE
  DictionaryEncoding encoding = DictionaryEncoding::AUTO;
  std::optional<std::string> serve_at;  // the argument of --serve=, when one is given
  std::vector<std::string> words;       // in order; "-" for standard input
  bool all_words = false;               // -a: every written form of the dictionary
  std::string error;
};

// Reads argv as given to main. getopt_long's own messages for unknown options and
// missing arguments go to standard error as it prints them, under the name "voxibar".
CommandOptions ReadCommandLine(int argc, char** argv);

// The --help text, the --version text, and the line after a usage error's message.
extern const std::string_view HELP_TEXT;
extern const std::string_view VERSION_TEXT;
extern const std::string_view TRY_HELP;

}  // namespace command_line
