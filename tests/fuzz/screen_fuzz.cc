// The screen model under any sequence of show text, place text, end line, clear screen and
// cursor visibility with any bytes: the cursor never leaves rows 1..24 and columns 1..80,
// row 25 stays blank once cleared, every cell keeps the one colour, every operation hands
// the grid to the display naming every row that changed, and a text without control codes
// ends right before the cursor.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/screen/screen.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using console::Grid;

class CountingDisplay : public console::Display {
 public:
  void Present(const Grid& grid, console::RowSet changed) override {
    // A row left out of changed would stay stale on a display that trusts it.
    for (int r = 1; r <= console::SCREEN_ROWS; ++r) {
      if ((changed & console::RowBit(r)) == 0) {
        FUZZ_CHECK(grid.RowText(r) == last.RowText(r), "every changed row named");
      }
    }
    last = grid;
  }
  void Beep() override { ++beeps; }
  int beeps = 0;
  Grid last;
};

bool HasControlCode(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const unsigned char b = ch;
    return b == 7 || b == 9 || b == 10 || b == 11 || b == 12 || b == 13 || (b >= 28 && b <= 31);
  });
}

// The cells of rows 1..24 in reading order that come before the cursor end with the tail
// of text (all of it, unless scrolling pushed its start out of the window).
bool EndsBeforeCursor(const Grid& grid, const std::string& text) {
  const int before = (grid.row - 1) * console::SCREEN_COLUMNS + grid.column - 1;
  const int n = std::min<int>(before, static_cast<int>(text.size()));
  for (int k = 0; k < n; ++k) {
    const int linear = before - n + k;
    const int r = linear / console::SCREEN_COLUMNS + 1;
    const int c = linear % console::SCREEN_COLUMNS + 1;
    if (grid.at(r, c).ch != static_cast<unsigned char>(text[text.size() - n + k])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  CountingDisplay display;
  console::Screen screen(&display);
  bool cleared = false;

  while (in.remaining_bytes() > 0) {
    const int op = in.ConsumeIntegralInRange(0, 7);
    std::string text;
    int bells = 0;
    if (op <= 3) {
      text = in.ConsumeRandomLengthString(400);
      bells = static_cast<int>(std::count(text.begin(), text.end(), '\a'));
    }
    const int beeps_before = display.beeps;
    switch (op) {
      case 0:
      case 1:
        screen.ShowText(text);
        break;
      case 2:
      case 3:
        screen.PlaceText(text);
        break;
      case 4:
        screen.EndLine();
        break;
      case 5:
        screen.ClearScreen();
        cleared = true;
        break;
      case 6:
        screen.ShowCursor();
        break;
      default:
        screen.HideCursor();
        break;
    }
    const Grid& g = screen.grid();

    FUZZ_CHECK(g.row >= 1 && g.row <= console::WINDOW_ROWS, "cursor row in 1..24");
    FUZZ_CHECK(g.column >= 1 && g.column <= console::SCREEN_COLUMNS, "cursor column in 1..80");
    FUZZ_CHECK(std::all_of(g.cells.begin(), g.cells.end(),
                           [](const console::Cell& c) {
                             return c.attribute == console::LIGHT_GREY_ON_BLACK;
                           }),
               "every cell light grey on black");
    if (cleared) {
      for (int c = 1; c <= console::SCREEN_COLUMNS; ++c) {
        FUZZ_CHECK(g.at(console::SCREEN_ROWS, c) == console::Cell{}, "row 25 blank");
      }
    }
    FUZZ_CHECK(display.beeps - beeps_before == bells, "one beep per byte 7");
    // Output is never held back: whatever changed is on the display when the call returns.
    FUZZ_CHECK(display.last == g, "the display shows the grid");
    if (op <= 3 && !HasControlCode(text)) {
      FUZZ_CHECK(EndsBeforeCursor(g, text), "placed text stands right before the cursor");
    }
    if (op == 6) FUZZ_CHECK(g.cursor_visible, "cursor shown");
    if (op == 7) FUZZ_CHECK(!g.cursor_visible, "cursor hidden");
  }
  return 0;
}
