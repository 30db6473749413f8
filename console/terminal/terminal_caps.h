// What the presenter and the key decoder need to know about the host terminal, read once
// from its terminfo description: the few output strings we send, the margin and erase
// flags, and the byte sequences of the editing and function keys. terminal_caps.cc is the
// only file that sees the terminfo headers; everything else gets plain strings and flags.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/screen/grid.h"

namespace console {

// The terminal cannot be used at all (no /dev/tty, TERM missing, unknown or unable to
// place the cursor). what() is a one-line message for the user.
class TerminalSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TerminalCaps {
  std::string name;            // TERM
  bool utf8 = true;            // the locale's character set: glyphs as UTF-8, else ASCII stand-ins
  bool auto_wrap = false;      // am: writing the last column moves the cursor on
  bool deferred_wrap = false;  // xenl: ... but only when the next character comes
  bool background_erase = false;  // bce: erasing paints the current background colour
  std::string clear_all;          // clear: whole screen blank, cursor home (may be empty)
  std::string erase_below;        // ed
  std::string erase_line;         // el: to the end of the line
  std::string delete_row;         // dl1: the cursor's row removed, those below move up
  std::string hide_cursor;        // civis (may be empty)
  std::string show_cursor;        // cnorm (may be empty)
  std::string reset_attributes;   // sgr0
  std::string grey_on_black;      // setaf 7 + setab 0; empty on a terminal without colours
  std::string bell_sequence;      // bel
  // cup for every cell of a host area of SCREEN_ROWS x SCREEN_COLUMNS: the presenter
  // never addresses a host cell outside it.
  std::vector<std::string> cursor_table;
  // Key sequences for KeyDecoder's extra table (bytes, PC scan code).
  std::vector<std::pair<std::string, std::uint8_t>> key_sequences;

  // The cup string for a host cell, 1-based, within SCREEN_ROWS x SCREEN_COLUMNS.
  const std::string& CursorTo(int row, int column) const {
    return cursor_table[(row - 1) * SCREEN_COLUMNS + (column - 1)];
  }
};

// Reads the description of terminal type term; fd is the terminal (used by terminfo for the
// window size only). Throws TerminalSetupError for an unknown type, a hardcopy or generic
// ("dumb") terminal, or one that cannot address the cursor. utf8 is left true; the caller
// sets it from the locale.
TerminalCaps LoadTerminalCaps(const std::string& term, int fd);

// Removes terminfo padding ("$<5>", "$<2*/>") from a capability string: we write the
// strings ourselves rather than through tputs, and emulators need no delays.
std::string WithoutPadding(const std::string& capability);

}  // namespace console
