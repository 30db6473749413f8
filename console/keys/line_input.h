// Read a line: the "? " prompt, the small line editor (printable ASCII, Backspace or Left
// arrow, Esc, Enter, at most LINE_MAX characters) echoing through the screen, and the rules
// that turn the typed line into the line value.
#pragma once

#include <climits>
#include <string>
#include <string_view>

// <limits.h> defines LINE_MAX (the host's text line limit, 2048) as a macro, which would
// silently replace the editor's limit below wherever it is included after this header.
// Taking it in first and dropping the macro keeps the name ours; the include guard stops
// a later <limits.h> from bringing it back.
#undef LINE_MAX

namespace console {

class Screen;
class Keyboard;

inline constexpr int LINE_MAX = 255;

// Leading blanks dropped, a quoted value taken between its quotes (to the end of the line
// when the closing quote is missing), otherwise up to the first comma, trailing blanks kept.
std::string LineValue(std::string_view typed);

// Shows "? ", edits until Enter, ends the line and returns the line value.
std::string ReadLine(Screen& screen, Keyboard& keyboard);

}  // namespace console
