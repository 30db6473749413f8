// Program entry: the command line first. With WORDs (or --help, --version, a usage error)
// the command-line mode answers and the terminal is never touched; otherwise the
// full-screen program runs, after a dictionary named with -d, or the installed one read
// for want of ./dico.txt, has been checked.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "command_line/command_line.h"
#include "command_line/command_options.h"
#include "command_line/output.h"
#include "dialogue/full_screen.h"
#include "dialogue/full_screen_dictionary.h"
#include "lexicon/dictionary_location.h"

int main(int argc, char** argv) {
  const command_line::CommandOptions options = command_line::ReadCommandLine(argc, argv);
  if (options.action != command_line::Action::FULL_SCREEN) return command_line::Run(options);
  // Before the dictionary is looked for: that allocates, and must not be where a start
  // without memory ends.
  if (!dialogue::FitsInMemory()) return 1;
  std::optional<std::string> name = options.dictionary;
  if (!name) {
    name = dialogue::InstalledInstead();
    if (!name) {
      return dialogue::RunFullScreen({std::string(lexicon::DICTIONARY_NAME), std::nullopt});
    }
    // Said before the screen takes over: the user did not name this file, and the results
    // still go to the current folder, not beside it.
    std::fprintf(stderr, "%s\n", dialogue::InstalledNotice(*name).c_str());
  }
  // A dictionary that cannot be read is said at once, before the screen is taken, as a
  // command-line user expects (exit status 2).
  dialogue::FullScreenDictionary dictionary;
  if (const auto problem = dialogue::PrepareFullScreenDictionary(*name, dictionary)) {
    command_line::ReportProblem(*problem);
    return command_line::EXIT_TROUBLE;
  }
  return dialogue::RunFullScreen(std::move(dictionary));
}
