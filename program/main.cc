// Program entry: the command line first. With WORDs (or --help, --version, a usage error)
// the command-line mode answers and the terminal is never touched; --serve starts the
// local web server; otherwise the full-screen program runs, after a dictionary named with
// -d, or the installed one read for want of ./dico.txt, has been checked.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/command_options.h"
#include "command_line/output.h"
#include "dialogue/full_screen.h"
#include "dialogue/full_screen_dictionary.h"
#include "encoding/printable.h"
#include "lexicon/dictionary_location.h"
#include "program/server_program.h"

namespace {

// voxibar --serve: the server's program in this process's place, with the same arguments
// and the dictionary found from here (the installed one is found from this program's
// place, not the server's).
int Serve(const command_line::CommandOptions& options, int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (!options.dictionary) {
    const std::optional<std::string> found = lexicon::DefaultDictionary();
    if (!found) {
      command_line::LoadDictionary(options);  // says that there is none
      return command_line::EXIT_TROUBLE;
    }
    args.push_back("--dictionary=" + *found);
  }
  const std::optional<std::string> server = program::ServerProgram();
  if (!server) {
    command_line::ReportProblem("--serve: its program is missing (looked for " +
                                encoding::Printable(program::Candidates().front()) + ")");
    return command_line::EXIT_TROUBLE;
  }
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  ::execv(server->c_str(), pointers.data());
  command_line::ReportProblem("--serve: cannot start " + encoding::Printable(*server) + ": " +
                              std::strerror(errno));
  return command_line::EXIT_TROUBLE;
}

}  // namespace

int main(int argc, char** argv) {
  const command_line::CommandOptions options = command_line::ReadCommandLine(argc, argv);
  if (options.action == command_line::Action::SERVE) return Serve(options, argc, argv);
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
