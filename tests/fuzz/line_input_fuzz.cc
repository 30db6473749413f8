// The line editor on any keystrokes: the line value is a piece of the typed line and at
// most LINE_LIMIT characters, the grid's cursor stays in rows 1..24 and columns 1..80 at every
// step with row 25 blank, the echo shows the prompt and the typed line and nothing else,
// and Enter always ends the line. Keystrokes reach the editor as terminal bytes through
// the real keyboard and decoder, each lone Esc and 8-bit introducer followed by a pause
// so it is not a sequence.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys/key_decoder.h"
#include "console/keys/keyboard.h"
#include "console/keys/keystroke.h"
#include "console/keys/line_input.h"
#include "console/screen/screen.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/scripted_key_input.h"

namespace {

using console::Grid;
using console::Keystroke;

class BoundsDisplay : public console::Display {
 public:
  void Present(const Grid& g, console::RowSet) override {
    FUZZ_CHECK(g.row >= 1 && g.row <= console::WINDOW_ROWS, "cursor row in 1..24");
    FUZZ_CHECK(g.column >= 1 && g.column <= console::SCREEN_COLUMNS, "cursor column in 1..80");
    for (int c = 1; c <= console::SCREEN_COLUMNS; ++c) {
      FUZZ_CHECK(g.at(console::SCREEN_ROWS, c) == console::Cell{}, "row 25 blank");
    }
  }
  void Beep() override { FUZZ_CHECK(false, "the editor never beeps"); }
};

struct ExtendedKey {
  const char* bytes;
  std::uint8_t scan;
};

constexpr ExtendedKey EXTENDED[] = {
    {"\x1b[D", console::key::LEFT},    {"\x1b[C", console::key::RIGHT},
    {"\x1b[A", console::key::UP},      {"\x1b[B", console::key::DOWN},
    {"\x1b[H", console::key::HOME},    {"\x1b[F", console::key::END},
    {"\x1b[3~", console::key::DELETE}, {"\x1b[2~", console::key::INSERT},
    {"\x1bOP", console::key::F1},      {"\x1b[1;5D", 115},  // Ctrl-Left
};

bool IsEightBitIntroducer(std::uint8_t b) {
  return b == 0x8f || b == 0x90 || b == 0x98 || b == 0x9b || b == 0x9d || b == 0x9e || b == 0x9f;
}

// What the typed line is after the keys, by the editor's table.
std::string Typed(const std::vector<Keystroke>& keys) {
  std::string typed;
  for (const Keystroke& k : keys) {
    if (k.code == console::key::ENTER) break;
    if (k.code >= 32 && k.code <= 126) {
      if (typed.size() < static_cast<std::size_t>(console::LINE_LIMIT)) typed.push_back(k.code);
    } else if (k.code == console::key::BACKSPACE ||
               (k.extended() && k.scan == console::key::LEFT)) {
      if (!typed.empty()) typed.pop_back();
    } else if (k.code == console::key::ESC) {
      typed.clear();
    }
  }
  return typed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool from_last_row = in.ConsumeBool();
  const int start_column = in.ConsumeIntegralInRange(1, console::SCREEN_COLUMNS);

  console::ScriptedKeyInput input;
  std::vector<Keystroke> keys;
  long long at = 0;
  while (in.remaining_bytes() > 0) {
    const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
    if (b == 0) {
      const ExtendedKey& e =
          EXTENDED[in.ConsumeIntegralInRange<std::size_t>(0, std::size(EXTENDED) - 1)];
      input.Arrive(at, e.bytes);
      keys.push_back({0, e.scan});
    } else if (b == console::key::ESC) {
      input.Arrive(at, "\x1b");
      at += 2 * console::KeyDecoder::ESCAPE_TIMEOUT_MS;
      keys.push_back({b, 0});
    } else if (IsEightBitIntroducer(b)) {
      // An 8-bit CSI, SS3, OSC, DCS, SOS, PM or APC with nothing after it is no key.
      input.Arrive(at, std::string(1, static_cast<char>(b)));
      at += 2 * console::KeyDecoder::ESCAPE_TIMEOUT_MS;
    } else {
      // Without UTF-8 every other byte is its own code; DEL is the Backspace key.
      input.Arrive(at, std::string(1, static_cast<char>(b)));
      keys.push_back({b == 0x7F ? console::key::BACKSPACE : b, 0});
    }
  }
  input.Arrive(at, "\r");
  keys.push_back({console::key::ENTER, 0});

  BoundsDisplay display;
  console::Screen screen(&display);
  screen.ClearScreen();
  if (from_last_row) {
    screen.PlaceText(std::string(console::WINDOW_ROWS - 1, '\n'));
    screen.PlaceText(std::string(start_column - 1, 'x'));
  }
  console::Keyboard keyboard(input, console::KeyDecoder(false));
  std::string value;
  try {
    value = console::ReadLine(screen, keyboard);
  } catch (const console::ScriptExhausted&) {
    FUZZ_CHECK(false, "Enter ends the line: no wait after the last key");
  }

  const std::string typed = Typed(keys);
  FUZZ_CHECK(value.size() <= static_cast<std::size_t>(console::LINE_LIMIT),
             "line value at most 255 characters");
  FUZZ_CHECK(typed.find(value) != std::string::npos, "line value is a piece of the typed line");
  const Grid& g = screen.grid();
  FUZZ_CHECK(!g.cursor_visible, "cursor hidden again after the line");
  FUZZ_CHECK(g.column == 1, "the line ends with a line end");

  if (!from_last_row) {
    // From the top-left corner nothing scrolls: rows 1..4 read "? ", the typed line, blanks.
    const std::string shown = "? " + typed;
    for (int k = 0; k < 4 * console::SCREEN_COLUMNS; ++k) {
      const char want = k < static_cast<int>(shown.size()) ? shown[k] : ' ';
      FUZZ_CHECK(g.at(k / console::SCREEN_COLUMNS + 1, k % console::SCREEN_COLUMNS + 1).ch ==
                     static_cast<unsigned char>(want),
                 "the echo shows the prompt and the typed line");
    }
    FUZZ_CHECK(g.row == static_cast<int>(shown.size()) / console::SCREEN_COLUMNS + 2,
               "the cursor stands on the row after the line");
  }
  return 0;
}
