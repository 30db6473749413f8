// Read a line: the prompt, the line editor echoing through the screen, and the line value.
#include "console/keys/line_input.h"

#include "console/keys/keyboard.h"
#include "console/keys/keystroke.h"
#include "console/screen/screen.h"

namespace console {
namespace {

constexpr char CURSOR_LEFT = 29;

// Back one position, a blank there, back onto it; one call so the screen is shown once.
void EraseStep(Screen& screen) { screen.PlaceText(std::string{CURSOR_LEFT, ' ', CURSOR_LEFT}); }

}  // namespace

std::string LineValue(std::string_view typed) {
  const std::size_t start = typed.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  if (typed[start] == '"') {
    const std::size_t close = typed.find('"', start + 1);
    // Without a closing quote the value runs to the end, its last character included.
    return std::string(typed.substr(
        start + 1, close == std::string_view::npos ? std::string_view::npos : close - start - 1));
  }
  const std::size_t comma = typed.find(',', start);
  return std::string(typed.substr(
      start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
}

std::string ReadLine(Screen& screen, Keyboard& keyboard) {
  screen.PlaceText("? ");
  const bool was_hidden = !screen.grid().cursor_visible;
  if (was_hidden) screen.ShowCursor();

  std::string typed;
  for (;;) {
    const Keystroke k = keyboard.Next();
    if (k.code == key::ENTER) break;
    if (k.code >= 32 && k.code <= 126) {
      if (typed.size() < static_cast<std::size_t>(LINE_LIMIT)) {
        typed.push_back(static_cast<char>(k.code));
        screen.PlaceText(typed.substr(typed.size() - 1));
      }
    } else if (k.code == key::BACKSPACE || (k.extended() && k.scan == key::LEFT)) {
      if (!typed.empty()) {
        typed.pop_back();
        EraseStep(screen);
      }
    } else if (k.code == key::ESC) {
      while (!typed.empty()) {
        typed.pop_back();
        EraseStep(screen);
      }
    }
  }

  if (was_hidden) screen.HideCursor();
  screen.EndLine();
  return LineValue(typed);
}

}  // namespace console
