// The dialogue: title, word prompt, lookup, save question, search pass with its listing,
// closing messages and the choice of another search, repeated until the user quits.
#pragma once

#include <string_view>

#include "lexicon/dictionary_location.h"

namespace console {
class Screen;
class Keyboard;
class TextFiles;
}  // namespace console

namespace dialogue {

// Runs searches in dictionary until the user quits at the choice prompt. A failing
// operation leaves by a console::RunTimeError, which the caller reports.
void RunDialogue(console::Screen& screen, console::Keyboard& keyboard, console::TextFiles& files,
                 std::string_view dictionary = lexicon::DICTIONARY_NAME);

}  // namespace dialogue
