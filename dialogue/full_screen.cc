// The full-screen program's run, from the start-up check to the program end.
#include "dialogue/full_screen.h"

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
#include "dialogue/dialogue_flow.h"
#include "dialogue/error_explanation.h"
#include "dialogue/error_report.h"
#include "encoding/printable.h"
#include "lexicon/dictionary_location.h"

namespace dialogue {
namespace {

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
    ShowErrorReport(screen, error);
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
    RunDialogue(screen, keyboard, files, dictionary);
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
    const std::string installed = lexicon::InstalledDictionary().value_or(std::string());
    const ExplanationContext context{
        dictionary, getcwd(folder, sizeof folder) ? folder : ".", installed};
    std::fprintf(stderr, "%s\n", ExplainError(error, context).c_str());
  } catch (const std::bad_alloc&) {
    // The report row has said it; there is no room for more.
  }
}

}  // namespace

int RunFullScreen(FullScreenDictionary dictionary) {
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
    std::fprintf(stderr, "voxibar: %s\n", encoding::Printable(e.what()).c_str());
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


}  // namespace dialogue
