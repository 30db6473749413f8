// The host terminal: the controlling terminal /dev/tty, opened for the program's own use
// and never reached through stdin or stdout, so redirecting them changes nothing on the
// screen. It presents grids (Display), delivers key bytes (KeyInput), holds the terminal
// in the program's modes while it runs and puts the modes back at the end, around a
// suspension, and when a signal ends the process.
//
// Modes: keys arrive one byte at a time without echo; Ctrl-C is a key, the terminal's
// quit character (Ctrl-\) is the break key that ends the program, Ctrl-Z still suspends
// (the platform's pause, handled by the tty driver) where a shell can resume it,
// Ctrl-S/Ctrl-Q flow control stays. There is no alternate screen: the last screen stays
// when the program ends.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys/keyboard.h"
#include "console/screen/grid.h"
#include "console/screen/screen.h"
#include "console/terminal/presenter.h"
#include "console/terminal/terminal_caps.h"

namespace console {

// The terminal hung up or failed: nothing can be shown or read any more. Thrown out of
// Present, Beep and Read to the program's top level, which ends the program quietly. Not
// a std::exception, so that no general handler on the way mistakes it for an error.
struct TerminalLost {};

class Terminal final : public Display, public KeyInput {
 public:
  // Opens /dev/tty, reads the terminal's description for TERM and the locale's character
  // set, and enters the program's modes. When the terminal cannot be used, throws
  // TerminalSetupError and leaves it untouched.
  static std::unique_ptr<Terminal> Open();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Sends what changed since the last frame, in one write.
  void Present(const Grid& grid, RowSet changed) override;
  void Beep() override;
  void Read(std::string& out, int timeout_ms) override;
  long long NowMs() override;

  // The modes found at Open back, attributes reset, the cursor shown where the grid's
  // cursor is; the screen is left as it stands. Idempotent; quiet on a lost terminal.
  void Restore() noexcept;

  // After Restore: moves the cursor to the start of the next row, so that what comes next
  // on the terminal (the shell's prompt, a message) starts below the screen's last row of
  // text rather than on it. Quiet on a lost terminal.
  void LeaveRow() noexcept;

  const TerminalCaps& caps() const { return caps_; }

 private:
  Terminal(int fd, TerminalCaps caps, const termios& saved);
  void EnterProgramModes();
  void LeaveProgramModes() noexcept;
  // Acts on the signals recorded since the last call: suspension, continuation, resize.
  void Service();
  void Draw(const Grid& grid, bool full);
  void QuerySize();
  void WriteAll(std::string_view bytes);

  int fd_;
  TerminalCaps caps_;
  termios saved_;
  bool in_program_modes_ = false;
  bool restored_ = false;
  int host_rows_ = SCREEN_ROWS;
  int host_columns_ = SCREEN_COLUMNS;
  std::optional<Frame> shown_;      // what the host shows, as far as we know
  std::optional<Grid> latest_;      // the last grid presented, for repaints
  RowSet unshown_rows_ = ALL_ROWS;  // rows that may differ from shown_'s grid
};

}  // namespace console
