// Runs the real program on a pseudo-terminal of a chosen size and reads its screen back
// through a terminal emulator, as a user at the terminal would see it. Tests send key
// bytes, wait for rows of text, resize the window, send signals, and check how the
// process ended and whether the terminal's modes were put back.
//
// Every wait is bounded by a timeout and returns a gtest AssertionResult whose failure
// message holds the screen, so a test reads
//   ASSERT_TRUE(session.WaitForRow(6, "?"));
// and never hangs. The child is killed when the session is destroyed.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/emulated_screen.h"

namespace e2e {

// For hangs, not for speed: long enough for a sanitizer build on a machine that runs
// another copy of the test suite at the same time. A passing test never waits it out.
inline constexpr int TIMEOUT_MS = 30000;

struct SessionOptions {
  std::string program = VOXIBAR_BINARY;
  std::vector<std::string> args;  // after argv[0]
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";                   // empty: TERM unset
  std::string locale = "C.UTF-8";                        // LANG and LC_ALL
  std::string cwd;                                       // empty: the test's own
  std::vector<std::pair<std::string, std::string>> env;  // further variables
  // Redirections of the child's standard streams; empty: the terminal, as usual.
  std::string stdin_path;
  std::string stdout_path;
  std::string stderr_path;
  // As an interactive shell runs it: a stand-in for the shell leads the session and starts
  // the program as a job in a process group of its own, in the foreground, so that a stop
  // can be continued. Otherwise the program leads a session of its own (as under xterm -e),
  // where nobody could continue a stop.
  bool job_control = false;
  // Changes the terminal's modes before the program starts (its quit character, say).
  std::function<void(termios&)> initial_modes;
};

struct ExitStatus {
  bool ended = false;   // false: still running when the wait timed out
  bool exited = false;  // by exit(): code is valid
  int code = -1;
  int signal = 0;  // the signal that ended it
  std::string Describe() const;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes on the terminal's keyboard.
  void Send(std::string_view bytes);

  // Reads the program's output until pred holds or timeout_ms pass.
  testing::AssertionResult WaitFor(const std::function<bool()>& pred, std::string_view what,
                                   int timeout_ms = TIMEOUT_MS);
  // Row(row) == text (trailing blanks are never part of a row's text).
  testing::AssertionResult WaitForRow(int row, std::string_view text, int timeout_ms = TIMEOUT_MS);
  // The text anywhere on the screen.
  testing::AssertionResult WaitForText(std::string_view text, int timeout_ms = TIMEOUT_MS);
  testing::AssertionResult WaitForCursor(int row, int column, int timeout_ms = TIMEOUT_MS);
  // Waits until no output has come for quiet_ms (the program waits for a key).
  testing::AssertionResult Settle(int quiet_ms = 150, int timeout_ms = TIMEOUT_MS);
  // Waits until the program has read every byte sent: none is left in the terminal's
  // input queue. What follows is then timed from the program's read, whatever the delay
  // of a busy machine before it got to it.
  testing::AssertionResult WaitUntilRead(int timeout_ms = TIMEOUT_MS);
  // Reads whatever output comes within ms.
  void Pump(int ms);

  const EmulatedScreen& screen() const { return screen_; }
  std::string Row(int row) const { return screen_.Row(row); }
  std::string Text() const { return screen_.Text(); }
  std::pair<int, int> Cursor() const { return screen_.Cursor(); }
  bool CursorVisible() const { return screen_.CursorVisible(); }
  // Every byte the program has written to the terminal.
  const std::string& Received() const { return received_; }
  long long BytesReceived() const { return static_cast<long long>(received_.size()); }

  // A new window size (TIOCSWINSZ, which sends SIGWINCH to the program).
  void Resize(int rows, int columns);
  void Signal(int sig);
  // Writes on the terminal as another program sharing it would (the shell while the
  // program is stopped, say): the bytes show on the screen, the program is not told.
  void WriteAsOtherProgram(std::string_view bytes);
  // Hangs the terminal up, as closing a terminal window does.
  void HangUp();
  pid_t pid() const { return pid_; }
  // The session's leader: the program, or the shell's stand-in.
  pid_t session() const { return leader_; }
  // The process's state letter from /proc (R, S, T for stopped, ...), 0 once gone.
  char ProcessState() const;
  testing::AssertionResult WaitForState(char state, int timeout_ms = TIMEOUT_MS);
  // Waits for the program to end, reading its output meanwhile.
  ExitStatus WaitExit(int timeout_ms = TIMEOUT_MS);

  // The terminal's modes before the program started, and now.
  const termios& InitialModes() const { return initial_modes_; }
  termios CurrentModes() const;

 private:
  bool PumpOnce(int timeout_ms);  // false when nothing came
  bool Reap();                    // true once the program's end is known

  EmulatedScreen screen_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes stay readable after the program ends
  pid_t pid_ = -1;
  pid_t leader_ = -1;
  int job_status_ = -1;  // the shell's stand-in reports the job's wait status here
  bool reaped_ = false;
  ExitStatus status_;
  termios initial_modes_{};
  std::string received_;
};

// Whether two sets of modes are the same as far as a user could tell (flags and control
// characters), and their stty -g style text for messages.
bool SameModes(const termios& a, const termios& b);
std::string ModesText(const termios& modes);

// The terminal's modes are those it had before the program started.
testing::AssertionResult ModesRestored(const PtySession& s);
// The word prompt's input line at row (6 on a fresh start), the cursor after "? ".
testing::AssertionResult AtWordPrompt(PtySession& s, int row = 6);

}  // namespace e2e
