// Reads the terminfo description into TerminalCaps. This is the only file that includes
// <term.h>: its macros (lines, columns, bell, ...) would otherwise alias our own names, so
// capabilities are fetched by their short names and the description is dropped afterwards.
#include "console/terminal/terminal_caps.h"

#include <cctype>
#include <string>

#include "console/keys/keystroke.h"

// After our own headers, so that its macros cannot rewrite them.
#include <term.h>

namespace console {
namespace {

std::string Str(const char* capname) {
  const char* s = tigetstr(capname);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return WithoutPadding(s);
}

bool Flag(const char* capname) { return tigetflag(capname) > 0; }

// A parameterised string instantiated; empty when the capability is missing.
template <typename... Args>
std::string Param(const char* capname, Args... args) {
  const char* s = tigetstr(capname);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  const char* result = tiparm(s, args...);
  return result == nullptr ? "" : WithoutPadding(result);
}

struct KeyCap {
  const char* capname;
  std::uint8_t scan;
};

constexpr KeyCap KEY_CAPS[] = {
    {"kcuu1", key::UP},    {"kcud1", key::DOWN},    {"kcub1", key::LEFT},   {"kcuf1", key::RIGHT},
    {"khome", key::HOME},  {"kend", key::END},      {"kich1", key::INSERT}, {"kdch1", key::DELETE},
    {"kpp", key::PAGE_UP}, {"knp", key::PAGE_DOWN}, {"kf1", key::F1},       {"kf2", key::F1 + 1},
    {"kf3", key::F1 + 2},  {"kf4", key::F1 + 3},    {"kf5", key::F1 + 4},   {"kf6", key::F1 + 5},
    {"kf7", key::F1 + 6},  {"kf8", key::F1 + 7},    {"kf9", key::F1 + 8},   {"kf10", key::F1 + 9},
    {"kf11", key::F11},    {"kf12", key::F12},
};

}  // namespace

std::string WithoutPadding(const std::string& capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      std::size_t j = i + 2;
      while (j < capability.size() &&
             (std::isdigit(static_cast<unsigned char>(capability[j])) || capability[j] == '.' ||
              capability[j] == '*' || capability[j] == '/')) {
        ++j;
      }
      if (j < capability.size() && capability[j] == '>' && j > i + 2) {
        i = j;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

TerminalCaps LoadTerminalCaps(const std::string& term, int fd) {
  if (term.empty()) throw TerminalSetupError("TERM is not set; cannot drive the terminal");
  int status = 0;
  if (setupterm(term.c_str(), fd, &status) != 0) {  // OK
    if (status == -1) throw TerminalSetupError("no terminfo database found for TERM=" + term);
    throw TerminalSetupError("unknown terminal type TERM=" + term);
  }
  TerminalCaps caps;
  caps.name = term;
  bool unusable = Flag("hc") || Flag("gn") || Str("cup").empty();
  caps.auto_wrap = Flag("am");
  caps.deferred_wrap = Flag("xenl");
  caps.background_erase = Flag("bce");
  caps.clear_all = Str("clear");
  caps.erase_below = Str("ed");
  caps.erase_line = Str("el");
  caps.delete_row = Str("dl1");
  caps.hide_cursor = Str("civis");
  caps.show_cursor = Str("cnorm");
  caps.reset_attributes = Str("sgr0");
  caps.bell_sequence = Str("bel");
  if (tigetnum("colors") >= 8) {
    std::string fg = Param("setaf", 7);
    std::string bg = Param("setab", 0);
    if (!fg.empty() && !bg.empty()) caps.grey_on_black = fg + bg;
  }
  if (!unusable) {
    caps.cursor_table.reserve(SCREEN_ROWS * SCREEN_COLUMNS);
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int c = 0; c < SCREEN_COLUMNS; ++c) caps.cursor_table.push_back(Param("cup", r, c));
    }
  }
  for (const KeyCap& k : KEY_CAPS) {
    std::string seq = Str(k.capname);
    // Only escape sequences: a key described as a plain byte would shadow a typed character.
    if (seq.size() >= 2 && seq[0] == '\x1b') caps.key_sequences.emplace_back(seq, k.scan);
  }
  del_curterm(cur_term);
  if (unusable) {
    throw TerminalSetupError("terminal type TERM=" + term + " cannot place the cursor");
  }
  return caps;
}

}  // namespace console
