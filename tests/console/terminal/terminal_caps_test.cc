// Reading terminal descriptions: the types we refuse, padding left out of what we send,
// and the key sequences handed to the decoder.
#include "console/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/keys/keystroke.h"

namespace console {
namespace {

// Each name must make the load throw, and returning normally reaches ADD_FAILURE. An exception of
// another type would escape the catch and fail the test too.
TEST(TerminalCaps, UnusableTerminalTypesAreRefusedByName) {
  for (const char* term : {"", "no-such-terminal-type", "dumb"}) {
    try {
      LoadTerminalCaps(term, -1);
      ADD_FAILURE() << "accepted TERM=" << term;
    } catch (const TerminalSetupError& e) {
      std::string message = e.what();
      // The empty name has no text to look for: *term is then the terminating null, so the message
      // must mention TERM instead.
      EXPECT_NE(message.find(*term ? term : "TERM"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(TerminalCaps, PaddingIsLeftOut) {
  EXPECT_EQ(WithoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(WithoutPadding("a$<2.5*/>b$<x>c$<>d$"), "ab$<x>c$<>d$");
  TerminalCaps vt100 = LoadTerminalCaps("vt100", -1);  // its cup and clear carry delays
  EXPECT_EQ(vt100.CursorTo(3, 7), "\x1b[3;7H");
  EXPECT_EQ(vt100.clear_all.find("$<"), std::string::npos);
}

TEST(TerminalCaps, DescribesTheCommonTerminals) {
  TerminalCaps xterm = LoadTerminalCaps("xterm-256color", -1);
  EXPECT_TRUE(xterm.auto_wrap && xterm.deferred_wrap && xterm.background_erase);
  EXPECT_EQ(xterm.CursorTo(1, 1), "\x1b[1;1H");
  EXPECT_EQ(xterm.CursorTo(SCREEN_ROWS, SCREEN_COLUMNS), "\x1b[25;80H");
  EXPECT_EQ(xterm.grey_on_black, "\x1b[37m\x1b[40m");
  EXPECT_EQ(xterm.bell_sequence, "\a");
  // Exactly one match is required, so a sequence listed twice for the same scan code fails just
  // like a missing one.
  auto has = [&](const std::string& seq, std::uint8_t scan) {
    return std::count(xterm.key_sequences.begin(), xterm.key_sequences.end(),
                      std::pair{seq, scan}) == 1;
  };
  EXPECT_TRUE(has("\x1bOA", key::UP));
  EXPECT_TRUE(has("\x1bOP", key::F1));
  EXPECT_TRUE(has("\x1b[24~", key::F12));
  EXPECT_TRUE(has("\x1b[3~", key::DELETE));
  // An empty sequence would fail here as well, since seq[0] then reads the null character.
  for (const auto& [seq, scan] : xterm.key_sequences) EXPECT_EQ(seq[0], '\x1b');

  TerminalCaps vt100 = LoadTerminalCaps("vt100", -1);
  EXPECT_TRUE(vt100.grey_on_black.empty());
  EXPECT_TRUE(vt100.hide_cursor.empty());
}

}  // namespace
}  // namespace console
