// Program entry: the command line first. With WORDs (or --help, --version, a usage error)
// the command-line mode answers and the terminal is never touched; --serve starts the
// local web server; otherwise the full-screen program runs, after a dictionary named with
// -d has been checked.
#include <optional>
#include <string>
#include <utility>

#include "command_line/command_line.h"
#include "command_line/command_options.h"
#include "command_line/output.h"
#include "dialogue/full_screen.h"
#include "dialogue/full_screen_dictionary.h"
#include "lexicon/dictionary_location.h"
#include "server/serve.h"

int main(int argc, char** argv) {
  const command_line::CommandOptions options = command_line::ReadCommandLine(argc, argv);
  if (options.action == command_line::Action::SERVE) return server::Serve(options);
  if (options.action != command_line::Action::FULL_SCREEN) return command_line::Run(options);
  if (!options.dictionary) {
    return dialogue::RunFullScreen({std::string(lexicon::DICTIONARY_NAME), std::nullopt});
  }
  // A dictionary named on the command line that cannot be read is said at once, before
  // the screen is taken, as a command-line user expects (exit status 2).
  dialogue::FullScreenDictionary dictionary;
  if (const auto problem = dialogue::PrepareFullScreenDictionary(*options.dictionary, dictionary)) {
    command_line::ReportProblem(*problem);
    return command_line::EXIT_TROUBLE;
  }
  return dialogue::RunFullScreen(std::move(dictionary));
}
