// A terminal emulator (libvterm) that tests feed with the bytes the program sends, then
// read back as the host user would see it: cells, rows of text, colours, the cursor and
// its visibility, bells, and whether the alternate screen was ever entered.
#pragma once

#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

namespace e2e {

class EmulatedScreen {
 public:
  EmulatedScreen(int rows = 25, int columns = 80);
  ~EmulatedScreen();
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // 1-based coordinates throughout. An erased cell reads as a blank (U+0020).
  char32_t CodePoint(int row, int column) const;
  int Width(int row, int column) const;  // 1, or 2 for a wide character
  // Light grey (palette 7) on black (palette 0), as the program paints every cell.
  bool GreyOnBlack(int row, int column) const;
  // The row as UTF-8 with trailing blanks removed.
  std::string Row(int row) const;
  // Every row, trailing blanks removed, one per line: for failure messages.
  std::string Text() const;

  std::pair<int, int> Cursor() const;  // row, column
  bool CursorVisible() const { return events_.cursor_visible; }
  bool EnteredAlternateScreen() const { return events_.entered_altscreen; }
  int Bells() const { return events_.bells; }

  // What the emulator reports through its callbacks.
  struct Events {
    bool cursor_visible = true;
    bool entered_altscreen = false;
    int bells = 0;
  };

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  Events events_;
};

// The UTF-8 encoding of a code point.
std::string Utf8(char32_t cp);
// The code point of a UTF-8 text holding exactly one character (U+FFFD otherwise).
char32_t SingleCodePoint(std::string_view utf8);

}  // namespace e2e
