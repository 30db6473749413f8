// Read a line: the "? " prompt, the small line editor (printable ASCII, Backspace or Left
// arrow, Esc, Enter, at most LINE_LIMIT characters) echoing through the screen, and the rules
// that turn the typed line into the line value.
#pragma once

#include <string>
#include <string_view>

namespace console {

class Screen;
class Keyboard;

inline constexpr int LINE_LIMIT = 255;

// Leading blanks dropped, a quoted value taken between its quotes (to the end of the line
// when the closing quote is missing), otherwise up to the first comma, trailing blanks kept.
std::string LineValue(std::string_view typed);

// Shows "? ", edits until Enter, ends the line and returns the line value.
std::string ReadLine(Screen& screen, Keyboard& keyboard);

}  // namespace console
