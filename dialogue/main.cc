// Program entry: the command line first; with WORDs the command-line mode answers them and
// the terminal is never touched. Otherwise the full-screen program: the start-up check,
// the host terminal, the dialogue, and the one program end that every way out goes
// through (files closed, terminal modes back, screen kept).
//
// Exit status of the full-screen program: 0 after the user quits; the error number after
// an error report, so that a script can tell a failure from success, with one line on
// standard error that says what went wrong; TERMINAL_LOST_STATUS when the terminal went
// away; console::BREAK_STATUS after the break key (the terminal's signal handling ends the
// program then); 2 when the dictionary given with -d cannot be opened.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/files/run_time_error.h"
#include "console/files/text_files.h"
#include "console/keys/key_decoder.h"
#include "console/keys/keyboard.h"
#include "console/screen/screen.h"
#include "console/terminal/terminal.h"
#include "dialogue/command_line.h"
#include "dialogue/command_options.h"
#include "dialogue/dialogue_flow.h"
#include "dialogue/dictionary_location.h"
#include "dialogue/error_explanation.h"
#include "dialogue/error_report.h"
#include "dialogue/screen_texts.h"
#include "dialogue/word_encoding.h"
#include "server/serve.h"

namespace {

// As a shell reports a process ended by SIGHUP: the terminal hung up.
constexpr int TERMINAL_LOST_STATUS = 129;

// The start-up memory check: the program's working memory is small (the grid, a line,
// a file block), so what is checked is that a reserve far larger than that can be had.
// The reserve is held while the dialogue runs and given back when memory runs out, so
// that the error report can still be shown.
constexpr std::size_t STARTUP_RESERVE = 1 << 20;

constexpr char TOO_BIG[] = "Program too big to fit in memory\n";

// malloc rather than a nothrow new: under a tight memory limit the nothrow new throws and
// catches bad_alloc inside, and when not even the exception fits it ends in std::terminate.
using Reserve = std::unique_ptr<char, decltype(&std::free)>;

// How the dialogue ended: the exit status, and the error that was reported, if any.
struct Ending {
  int status = 0;
  std::optional<console::RunTimeError> reported = {};
};

// Shows the report of the first run-time error; a lost terminal on the way ends quietly.
Ending Report(console::Screen& screen, const console::RunTimeError& error) {
  try {
    dialogue::ShowErrorReport(screen, error);
  } catch (const console::TerminalLost&) {
    return {TERMINAL_LOST_STATUS};
  }
  return {error.number(), error};
}

// Runs the dialogue to its end and turns the way it ended into the exit status, showing
// the report of a run-time error first.
Ending RunAndReport(console::Screen& screen, console::Keyboard& keyboard, console::TextFiles& files,
                    Reserve& reserve, std::string_view dictionary) {
  try {
    dialogue::RunDialogue(screen, keyboard, files, dictionary);
    return {};
  } catch (const console::TerminalLost&) {
    return {TERMINAL_LOST_STATUS};
  } catch (const console::RunTimeError& error) {
    return Report(screen, error);
  } catch (const std::bad_alloc&) {
    reserve.reset();
    return Report(screen, console::RunTimeError(console::error::OUT_OF_STRING_SPACE, 0));
  } catch (const std::exception&) {
    // A fault of the program itself, reported like any run-time error rather than a crash.
    return Report(screen, console::RunTimeError(console::error::INTERNAL, 0));
  }
}

// The line on standard error that puts a reported error in words.
void Explain(const console::RunTimeError& error, std::string_view dictionary) {
  try {
    char folder[PATH_MAX];
    const std::string installed = dialogue::InstalledDictionary().value_or(std::string());
    const dialogue::ExplanationContext context{
        dictionary, getcwd(folder, sizeof folder) ? folder : ".", installed};
    std::fprintf(stderr, "%s\n", dialogue::ExplainError(error, context).c_str());
  } catch (const std::bad_alloc&) {
    // The report row has said it; there is no room for more.
  }
}

// The full-screen program on the terminal, reading dictionary.
int FullScreen(dialogue::FullScreenDictionary dictionary) {
  Reserve reserve(static_cast<char*>(std::malloc(STARTUP_RESERVE)), &std::free);
  if (!reserve) {
    std::fputs(TOO_BIG, stderr);
    return 1;
  }

  std::unique_ptr<console::Terminal> terminal;
  try {
    terminal = console::Terminal::Open();
  } catch (const console::TerminalSetupError& e) {
    // It may name the terminal type, which the environment gives.
    std::fprintf(stderr, "voxibar: %s\n", dialogue::Printable(e.what()).c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    // The terminal's description did not fit: memory too tight to start.
    std::fputs(TOO_BIG, stderr);
    return 1;
  }

  Ending ending;
  try {
    console::Screen screen(terminal.get());
    console::Keyboard keyboard(
        *terminal, console::KeyDecoder(terminal->caps().utf8, terminal->caps().key_sequences));
    console::TextFiles files(&screen);
    files.NameFile(dictionary.name, std::move(dictionary.held));
    ending = RunAndReport(screen, keyboard, files, reserve, dictionary.name);
    // Program end.
    files.CloseAll();
  } catch (const std::bad_alloc&) {
    // Not even the screen and keyboard fit: refused like a start without memory, with the
    // terminal put back first.
    terminal->Restore();
    std::fputs(TOO_BIG, stderr);
    return 1;
  }
  terminal->Restore();
  if (ending.reported) {
    // The report row stays as it is; the words go below it.
    terminal->LeaveRow();
    Explain(*ending.reported, dictionary.name);
  }
  return ending.status;
}

// voxibar --serve: the address read as a usage error would be, then the server.
int Serve(const dialogue::CommandOptions& options) {
  server::ListenAddress address;
  if (options.serve_at) {
    std::string problem;
    const auto read = server::ReadListenAddress(*options.serve_at, problem);
    if (!read) {
      dialogue::ReportProblem("invalid argument '" + dialogue::Printable(*options.serve_at) +
                              "' for '--serve': " + problem);
      std::fwrite(dialogue::TRY_HELP.data(), 1, dialogue::TRY_HELP.size(), stderr);
      return dialogue::EXIT_TROUBLE;
    }
    address = *read;
  }
  try {
    return server::Serve(address, options.dictionary);
  } catch (const std::bad_alloc&) {
    dialogue::ReportProblem("memory exhausted");
    return dialogue::EXIT_TROUBLE;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const dialogue::CommandOptions options = dialogue::ReadCommandLine(argc, argv);
  switch (options.action) {
    case dialogue::Action::USAGE_ERROR:
      dialogue::ReportProblem(options.error);
      std::fwrite(dialogue::TRY_HELP.data(), 1, dialogue::TRY_HELP.size(), stderr);
      return dialogue::EXIT_TROUBLE;
    case dialogue::Action::SHOW_HELP:
      return dialogue::WriteOutput(dialogue::HELP_TEXT);
    case dialogue::Action::SHOW_VERSION:
      return dialogue::WriteOutput(dialogue::VERSION_TEXT);
    case dialogue::Action::ANSWER_WORDS:
      try {
        return dialogue::RunCommandLine(options);
      } catch (const std::bad_alloc&) {
        dialogue::ReportProblem("memory exhausted");
        return dialogue::EXIT_TROUBLE;
      }
    case dialogue::Action::SERVE:
      return Serve(options);
    case dialogue::Action::FULL_SCREEN:
      break;
  }
  if (!options.dictionary) {
    return FullScreen({std::string(dialogue::text::DICTIONARY_NAME), std::nullopt});
  }
  // A dictionary named on the command line that cannot be read is said at once, before
  // the screen is taken, as a command-line user expects.
  dialogue::FullScreenDictionary dictionary;
  if (const auto problem = dialogue::PrepareFullScreenDictionary(*options.dictionary, dictionary)) {
    dialogue::ReportProblem(*problem);
    return dialogue::EXIT_TROUBLE;
  }
  return FullScreen(std::move(dictionary));
}
