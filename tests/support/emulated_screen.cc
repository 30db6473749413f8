// The libvterm side of EmulatedScreen: a screen layer with UTF-8 input, whose property and
// bell callbacks are recorded; answers the emulator would send back are dropped.
#include "tests/support/emulated_screen.h"

#include <vterm.h>

namespace e2e {
namespace {

// user is the Events object registered with the callbacks. Cursor visibility follows the latest
// report, but entered_altscreen is set and not cleared here, so a program that has already left
// the alternate screen is still caught.
int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* events = static_cast<EmulatedScreen::Events*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) events->cursor_visible = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean) events->entered_altscreen = true;
  return 1;
}

int OnBell(void* user) {
  ++static_cast<EmulatedScreen::Events*>(user)->bells;
  return 1;
}

void DropOutput(const char*, size_t, void*) {}

// The slots are positional: property changes fourth, the bell fifth. libvterm keeps the pointer,
// so the table must outlive the emulators.
const VTermScreenCallbacks CALLBACKS = {
    nullptr, nullptr, nullptr, OnTermProp, OnBell, nullptr, nullptr, nullptr,
};

}  // namespace

EmulatedScreen::EmulatedScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, DropOutput, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the address of events_, so this object must not move.
  vterm_screen_set_callbacks(screen_, &CALLBACKS, &events_);
  // The alternate screen is enabled so that a program switching to it would be seen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

EmulatedScreen::~EmulatedScreen() { vterm_free(vt_); }

// bytes may stop inside an escape sequence or a UTF-8 character: libvterm holds the unfinished
// part until the next call.
void EmulatedScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

// CodePoint(1, 1) reads libvterm's cell 0, 0. A position off the screen gives 0, which a blank
// does not, and combining marks after the first code point are left out.
char32_t EmulatedScreen::CodePoint(int row, int column) const {
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) return 0;
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

int EmulatedScreen::Width(int row, int column) const {
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) return 0;
  return cell.width;
}

// A matching palette index is not enough: a cell still in the default colours is refused, so both
// colours must have been set explicitly.
bool EmulatedScreen::GreyOnBlack(int row, int column) const {
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) return false;
  return VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 7 &&
         VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0 &&
         !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

// A row off the screen gives an empty string. Erased cells and printed spaces look alike here, and
// both are trimmed at the end.
std::string EmulatedScreen::Row(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) {
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell)) break;
    if (cell.chars[0] == 0 && cell.width == 1) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      text += Utf8(cell.chars[i]);
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string EmulatedScreen::Text() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += Row(r) + "\n";
  return text;
}

std::pair<int, int> EmulatedScreen::Cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

char32_t SingleCodePoint(std::string_view s) {
  if (s.empty()) return 0xFFFD;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t n = b(0) < 0x80 ? 1 : b(0) < 0xE0 ? 2 : b(0) < 0xF0 ? 3 : 4;
  // The length announced by the first byte must be that of the whole text, so a cut character or a
  // second one after it is refused.
  if (s.size() != n) return 0xFFFD;
  if (n == 1) return b(0);
  // The mask keeps the payload of the first byte: for C3 A9, n is 2, 0x7F >> 2 is 0x1F, and 3 << 6
  // | 0x29 gives 0xE9.
  char32_t cp = b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return cp;
}

}  // namespace e2e
