// The program on a real pseudo-terminal: what the user sees at start, typing and erasing,
// keys that must stay keys, window sizes, suspension, signals and quitting, and that the
// terminal is always left as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ConsoleE2e : public testing::Test {
 protected:
  ConsoleE2e() {
    // "beau" and one word a phoneme away; enough for the lookup, and the search reads the
    // filler up to the full entry count.
    folder_.WriteDictionary({"bO/beau", "bo/bot"}, ENTRY_COUNT);
  }

  SessionOptions Options(int rows = 25, int columns = 80) const {
    SessionOptions o;
    o.rows = rows;
    o.columns = columns;
    o.cwd = folder_.path();
    return o;
  }

  // Waits for the word prompt of a fresh start, with the cursor shown for typing.
  static testing::AssertionResult AtWordPrompt(PtySession& s) {
    if (auto r = e2e::AtWordPrompt(s); !r) return r;
    return s.WaitFor([&] { return s.CursorVisible(); }, "the cursor shown");
  }

  FixtureFolder folder_;
};

TEST_F(ConsoleE2e, TitleScreenLayout) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  EXPECT_EQ(s.Row(1), TITLE);
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), PURPOSE);
  EXPECT_EQ(s.Row(4), "");
  EXPECT_EQ(s.Row(5), WORD_PROMPT);
  EXPECT_EQ(s.Row(6), "?");
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(s.Row(r), "") << r;
  EXPECT_TRUE(s.CursorVisible());
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_TRUE(s.screen().GreyOnBlack(r, c)) << r << "," << c;
  }
  EXPECT_FALSE(s.screen().EnteredAlternateScreen());
}

TEST_F(ConsoleE2e, TypingAndErasingAcrossTheWrap) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  // Only the change goes out: the echo of one key is a few bytes, not a repaint.
  const long long before = s.BytesReceived();
  s.Send("a");
  ASSERT_TRUE(s.WaitForRow(6, "? a"));
  ASSERT_TRUE(s.Settle());
  EXPECT_LE(s.BytesReceived() - before, 40) << s.Received().substr(before);
  s.Send("\x7f");
  ASSERT_TRUE(s.WaitForRow(6, "?"));
  // 78 characters fill row 6 after "? ", the 79th starts row 7.
  std::string typed;
  for (int i = 0; i < 79; ++i) typed += static_cast<char>('a' + i % 26);
  s.Send(typed);
  ASSERT_TRUE(s.WaitForCursor(7, 2));
  EXPECT_EQ(s.Row(6), "? " + typed.substr(0, 78));
  EXPECT_EQ(s.Row(7), typed.substr(78));
  EXPECT_TRUE(s.CursorVisible());

  s.Send("\x7f");  // Backspace as terminals send it
  ASSERT_TRUE(s.WaitForCursor(7, 1));
  EXPECT_EQ(s.Row(7), "");
  s.Send("\x08");  // and as some others do: erases the last cell of the row above
  ASSERT_TRUE(s.WaitForCursor(6, 80));
  EXPECT_EQ(s.Row(6), "? " + typed.substr(0, 77));

  s.Send("\x1b");  // Esc alone blanks the whole line back to the prompt
  ASSERT_TRUE(s.WaitForRow(6, "?"));
  EXPECT_TRUE(s.WaitForCursor(6, 3));
}

TEST_F(ConsoleE2e, ControlKeysAreKeysNotSignals) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  // Ctrl-C and Ctrl-V (which a terminal in its usual modes would act on): the line editor
  // ignores them and the program goes on.
  s.Send(
      "a\x03"
      "b\x16"
      "c");
  ASSERT_TRUE(s.WaitForRow(6, "? abc"));
  EXPECT_NE(s.ProcessState(), 0);
  s.Send("\r");  // Enter arrives as Enter: the lookup runs and, not found, asks again
  EXPECT_TRUE(s.WaitForRow(1, "abc cannot be found in this dictionary"));
}

TEST_F(ConsoleE2e, ArrowKeysSurviveASlowLink) {
  using Clock = std::chrono::steady_clock;
  constexpr auto HOLD_BACK = std::chrono::milliseconds(100);  // the program's, after Esc
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  // Left arrow, a byte every 30 ms: still Left arrow (erase), not Esc (clear) and "[D".
  // Between the program's reads of two bytes lies at most the time from sending the first
  // to seeing the second read; a try where that came to the hold-back (the machine busy
  // elsewhere) proves nothing and is made again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    s.Send("abc");
    ASSERT_TRUE(s.WaitForRow(6, "? abc"));
    Clock::duration longest{};
    Clock::time_point sent{};
    for (const char* b : {"\x1b", "[", "D"}) {
      const Clock::time_point previous = sent;
      sent = Clock::now();
      s.Send(b);
      ASSERT_TRUE(s.WaitUntilRead());
      if (previous != Clock::time_point{}) longest = std::max(longest, Clock::now() - previous);
      s.Pump(30);
    }
    ASSERT_TRUE(s.Settle());
    if (longest < HOLD_BACK) {
      EXPECT_EQ(s.Row(6), "? ab");
      return;
    }
    s.Send("\x1b");  // the line cleared for the next try
    ASSERT_TRUE(s.WaitForRow(6, "?"));
  }
  GTEST_SKIP() << "the machine was too busy to pass three bytes under 100 ms apart";
}

TEST_F(ConsoleE2e, SequencesThatAreNoKeyTypeNothing) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  // A CSI longer than any key, an OSC colour reply, X10 mouse reports, a DCS, APC, PM and
  // SOS string, the 8-bit CSI as a byte and as a UTF-8 character, and an OSC whose end
  // never comes, cut off by the hold-back before the last letter.
  s.Send("a\x1b[" + std::string(100, '1') + ";2m" + "b\x1b]11;rgb:0000/0000/0000\x1b\\" +
         "c\x1b[M !!\x1b[M#\x7f\x7f" + "d\x1bP1$r0m\x1b\\" + "e\x1b_Gi=1;OK\x1b\\" +
         "f\x1b^note\x1b\\" + "g\x1bXsos\x1b\\" + "h\x9b" + "A" + "i\xc2\x9b" + "31m" +
         "j\x1b]0;no end");
  ASSERT_TRUE(s.WaitForRow(6, "? abcdefghij"));
  s.Pump(300);
  s.Send("k");
  EXPECT_TRUE(s.WaitForRow(6, "? abcdefghijk"));
}

TEST_F(ConsoleE2e, TheBreakKeyIsTheQuitCharacterTheTerminalHadAtStart) {
  struct Setting {
    const char* name;
    cc_t quit;           // the terminal's quit character before the start
    const char* breaks;  // the key that ends the program; none when it has none
  };
  for (const Setting& c :
       {Setting{"CtrlBracket", 0x1d, "\x1d"}, Setting{"Disabled", _POSIX_VDISABLE, nullptr}}) {
    SCOPED_TRACE(c.name);
    SessionOptions o = Options();
    o.initial_modes = [&](termios& modes) { modes.c_cc[VQUIT] = c.quit; };
    PtySession s(o);
    ASSERT_TRUE(AtWordPrompt(s));
    // Ctrl-\ is then an ordinary key, and the line editor ignores it.
    s.Send(
        "a\x1c"
        "b");
    ASSERT_TRUE(s.WaitForRow(6, "? ab"));
    if (c.breaks == nullptr) continue;
    s.Send(c.breaks);
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code == 131) << status.Describe();
    EXPECT_TRUE(ModesRestored(s));
  }
}

TEST_F(ConsoleE2e, SmallWindowFollowsTheCursor) {
  PtySession s(Options(20, 60));
  ASSERT_TRUE(AtWordPrompt(s));
  EXPECT_EQ(s.Row(1), TITLE);
  EXPECT_EQ(s.Row(3), Trimmed(PURPOSE.substr(0, 60)));
  // The typed line runs past the window's 60 columns: the view moves right with it, the
  // cursor at grid column 73 on the window's last column.
  s.Send(std::string(70, 'x'));
  const int left = 73 - 60 + 1;
  ASSERT_TRUE(s.WaitForRow(1, TITLE.substr(left - 1)));
  EXPECT_EQ(s.Cursor(), std::pair(6, 60));
  EXPECT_EQ(s.Row(6), std::string(59, 'x'));
  EXPECT_EQ(s.Row(3), PURPOSE.substr(left - 1, 60));
  // Erased back to the prompt: the view returns to the start.
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForRow(6, "?"));
  EXPECT_TRUE(s.WaitForCursor(6, 3));
  EXPECT_EQ(s.Row(1), TITLE);
}

TEST_F(ConsoleE2e, LargeWindowShowsTheGridAtItsTopLeft) {
  PtySession s(Options(30, 100));
  ASSERT_TRUE(AtWordPrompt(s));
  EXPECT_EQ(s.Row(1), TITLE);
  EXPECT_EQ(s.Row(5), WORD_PROMPT);
  for (int r = 7; r <= 30; ++r) EXPECT_EQ(s.Row(r), "") << r;
}

TEST_F(ConsoleE2e, ResizeRepaintsForTheNewSize) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("abc");
  ASSERT_TRUE(s.WaitForCursor(6, 6));
  struct Size {
    int rows, columns;
  };
  for (Size size : {Size{30, 100}, Size{10, 40}, Size{25, 80}}) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    // What the emulator kept over the resize is wiped first, so only a repaint restores it.
    s.WriteAsOtherProgram("\x1b[H\x1b[2J");
    s.Resize(size.rows, size.columns);
    ASSERT_TRUE(s.WaitForRow(6, "? abc"));
    EXPECT_EQ(s.Row(1), Trimmed(TITLE.substr(0, size.columns)));
    EXPECT_EQ(s.Row(5), Trimmed(WORD_PROMPT.substr(0, size.columns)));
    EXPECT_EQ(s.Cursor(), std::pair(6, 6));
  }
  s.Send("d");
  EXPECT_TRUE(s.WaitForRow(6, "? abcd"));
}

TEST_F(ConsoleE2e, SuspendRestoresTheTerminalAndResumeRedraws) {
  SessionOptions o = Options();
  o.job_control = true;  // started by a shell that can resume it
  PtySession s(o);
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("ab");
  ASSERT_TRUE(s.WaitForRow(6, "? ab"));

  s.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(s.WaitForState('T'));
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_TRUE(s.CursorVisible());
  // The shell writes while the program is stopped.
  s.WriteAsOtherProgram("\r\n[1]+  Stopped                 voxibar\r\n$ fg\r\n");
  ASSERT_TRUE(s.WaitForText("Stopped"));

  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text().find("Stopped") == std::string::npos; },
                        "the screen redrawn"));
  ASSERT_TRUE(s.WaitForRow(6, "? ab"));
  EXPECT_EQ(s.Row(1), TITLE);
  EXPECT_FALSE(SameModes(s.InitialModes(), s.CurrentModes()));
  s.Send("c");  // keys work again, one at a time and unechoed by the terminal
  EXPECT_TRUE(s.WaitForRow(6, "? abc"));
  EXPECT_TRUE(s.WaitForCursor(6, 6));
}

TEST_F(ConsoleE2e, SignalsFromOutsideRestoreTheTerminalAndEndTheProgram) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession s(Options());
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\r");  // the save question waits for one key with the cursor hidden
    ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
    ASSERT_TRUE(s.Settle());
    ASSERT_FALSE(s.CursorVisible());
    s.Signal(sig);
    ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.ended && !status.exited && status.signal == sig) << status.Describe();
    EXPECT_TRUE(ModesRestored(s));
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.Row(8), SAVE_QUESTION);  // the screen stays
  }
}

TEST_F(ConsoleE2e, CrashSignalsRestoreTheTerminal) {
  // However the process then ends (by the signal, or a sanitizer's report), the terminal
  // is back in its modes with the cursor shown.
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession s(Options());
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\r");
    ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
    ASSERT_TRUE(s.Settle());
    s.Signal(sig);
    ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.ended && !(status.exited && status.code == 0)) << status.Describe();
    EXPECT_TRUE(ModesRestored(s));
    EXPECT_TRUE(s.CursorVisible());
  }
}

TEST_F(ConsoleE2e, HangUpEndsTheProgram) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.HangUp();
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.ended) << status.Describe();
  EXPECT_TRUE(status.signal == SIGHUP || (status.exited && status.code == 129))
      << status.Describe();
}

TEST_F(ConsoleE2e, QuittingKeepsTheLastScreenWithTheCursorBelowTheChoice) {
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  s.Send("n");
  ASSERT_TRUE(s.WaitForRow(6, FINISHED));
  EXPECT_EQ(s.Row(1), "Looking for words which sound like beau");
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(4), "beau / bot");
  s.Send("c");
  ASSERT_TRUE(s.WaitForRow(9, CHOICE));
  s.Send("q");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(s.Row(1), "Looking for words which sound like beau");
  EXPECT_EQ(s.Row(9), CHOICE);
  EXPECT_EQ(s.Cursor(), std::pair(10, 1));
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_TRUE(ModesRestored(s));
}

TEST_F(ConsoleE2e, RunTimeErrorIsReportedAndItsNumberIsTheExitStatus) {
  FixtureFolder empty;  // no dico.txt: error 53 at the lookup
  SessionOptions o = Options();
  o.cwd = empty.path();
  PtySession s(o);
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 53) << status.Describe();
  EXPECT_EQ(s.Row(6), "? beau");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.Row(8).rfind("Error 53  at pgm-ctr: ", 0), 0u) << s.Row(8);
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_TRUE(s.CursorVisible());
}

TEST_F(ConsoleE2e, RedirectedStandardStreamsChangeNothing) {
  folder_.Write("typed-ahead", "zzz\r");
  SessionOptions o = Options();
  o.stdin_path = folder_.PathOf("typed-ahead");
  o.stdout_path = folder_.PathOf("stdout");
  PtySession s(o);
  ASSERT_TRUE(AtWordPrompt(s));
  EXPECT_EQ(s.Row(1), TITLE);
  s.Send("ab");  // keys come from the terminal, not from the redirected stdin
  ASSERT_TRUE(s.WaitForRow(6, "? ab"));
  s.Signal(SIGTERM);
  s.WaitExit();
  EXPECT_EQ(folder_.Read("stdout"), "");
}

TEST_F(ConsoleE2e, UnusableTerminalIsRefusedOnStderrAndLeftUntouched) {
  for (const char* term : {"no-such-terminal", "dumb", ""}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    SessionOptions o = Options();
    o.term = term;
    o.stderr_path = folder_.PathOf("stderr");
    PtySession s(o);
    ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code != 0) << status.Describe();
    std::string message = folder_.Read("stderr");
    EXPECT_NE(message.find(*term ? term : "TERM"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(s.BytesReceived(), 0) << s.Received();
    EXPECT_TRUE(ModesRestored(s));
  }
}

}  // namespace
}  // namespace e2e
