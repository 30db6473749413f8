/*
 * Runs the full-screen dialogue as a loop of searches, each built from fresh local state. Control
 * goes from the typed word through LookupPass, which leaves the matching entry in current, to the
 * comparison, SearchPass and its listing, then to the closing prompts. The order matters: the
 * target must be prepared before the search pass compares with it, and the result file opened
 * before matches are listed. The key read at the last prompt decides whether the loop goes round
 * again.
 */
#include "dialogue/dialogue_flow.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/files/text_files.h"
#include "console/keys/keyboard.h"
#include "console/keys/line_input.h"
#include "console/screen/screen.h"
#include "dialogue/dictionary_passes.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "dialogue/screen_texts.h"
#include "lexicon/entry_parser.h"
#include "lexicon/phonetic_comparison.h"

namespace dialogue {
namespace {

// A message is shown piece by piece, so each piece is fitted on its own, then ended.
void ShowMessage(console::Screen& screen, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) screen.ShowText(piece);
  screen.EndLine();
}

// One search, from the cleared screen to the answer at the choice prompt. Every value of
// a search lives here, so returning and starting again is the reset.
bool RunSearch(console::Screen& screen, console::Keyboard& keyboard, console::TextFiles& files,
               std::string_view dictionary) {
  screen.ClearScreen();
  files.CloseAll();
  lexicon::CurrentEntry current;
  lexicon::PhoneticComparison comparison;

  ShowMessage(screen, {text::TITLE});
  screen.EndLine();
  ShowMessage(screen, {text::PURPOSE});

  std::string typed;
  for (;;) {
    screen.EndLine();
    ShowMessage(screen, {text::WORD_PROMPT});
    typed = console::ReadLine(screen, keyboard);
    if (LookupPass(files, typed, current, dictionary)) break;
    screen.ClearScreen();
    ShowMessage(screen, {typed, text::NOT_FOUND});
    screen.EndLine();
    // A failed lookup returns with the dictionary still open; without this close the next round
    // would open file 1 a second time.
    files.CloseFile(DICTIONARY_FILE, at::NOT_FOUND_CLOSE);
  }
  const lexicon::Entry target = current.ToEntry();

  screen.EndLine();
  ShowMessage(screen, {text::SAVE_QUESTION});
  const std::string save_choice = keyboard.ReadOneKey();
  const bool saving = save_choice == "y" || save_choice == "Y";
  std::string result_name;
  if (saving) {
    screen.EndLine();
    ShowMessage(screen, {text::FILE_NAME_PROMPT});
    result_name = OpenResultFile(files, console::ReadLine(screen, keyboard), dictionary);
  }

  comparison.PrepareTarget(target.phonetic);
  screen.ClearScreen();
  ShowMessage(screen, {text::SEARCH_HEADING, typed});
  screen.EndLine();

  MatchListing listing{screen, keyboard, files, target.written, saving};
  // The pass first compares current itself, so items without a separator at the start of the
  // dictionary repeat the looked-up word's decision.
  SearchPass(files, current, comparison, listing, dictionary);

  files.CloseAll();
  screen.EndLine();
  ShowMessage(screen, {text::FINISHED});
  // Only a lower-case c goes on; other keys, a capital C included, are read and dropped.
  while (keyboard.ReadOneKey() != "c") {
  }
  screen.EndLine();
  if (saving) ShowMessage(screen, {text::SAVED_START, typed, text::SAVED_MIDDLE, result_name});
  screen.EndLine();
  ShowMessage(screen, {text::CHOICE});
  const std::string next = keyboard.ReadOneKey();
  return next == "o" || next == "O";
}

}  // namespace

void RunDialogue(console::Screen& screen, console::Keyboard& keyboard, console::TextFiles& files,
                 std::string_view dictionary) {
  while (RunSearch(screen, keyboard, files, dictionary)) {
  }
}

}  // namespace dialogue
