// The process's signal handling while the terminal is in the program's modes. Handlers
// only record what happened (window resized, suspend asked, continued), to be acted on at
// the terminal's next service point; the exceptions are a signal that ends the process,
// whose handler puts the terminal back first (its modes, then output resumed and the
// restore bytes written without blocking, all safe inside a handler; see RestoreTerminal)
// and then lets the signal end it as it would have
// (std::terminate does the same), the break key, and a suspension that comes while the
// terminal is idle (see TerminalBusy).
//
// Every signal whose default action ends the process is caught so, except the two that a
// failed write raises (SIGPIPE, SIGXFSZ): they are ignored, so that the write fails with
// an error number instead. A handler found in place (a sanitizer's) is called after the
// restore, as the signal's own action.
#pragma once

#include <termios.h>

#include <string_view>

namespace console {

// The exit status after the break key: what a shell reports for a program its quit
// character ended, without the core file SIGQUIT's default action would write.
inline constexpr int BREAK_STATUS = 131;

struct SignalEvents {
  bool resized = false;    // SIGWINCH
  bool suspend = false;    // SIGTSTP: Ctrl-Z, or sent from outside
  bool continued = false;  // SIGCONT, or a stop that did not happen
};

// Installs the handlers. An emergency restore writes restore_bytes (at most 255) to fd and
// sets modes on it. Signals the process was started with ignored stay ignored.
//
// The break key is the terminal's quit character (VQUIT, in the modes found at start): the
// terminal turns it into SIGQUIT, which ends the program at once, wherever it is, with the
// terminal put back and status BREAK_STATUS. A SIGQUIT sent by another process ends it as
// SIGQUIT does.
void InstallTerminalSignals(int fd, const termios& modes, std::string_view restore_bytes);

// The terminal is in the program's modes: a signal that ends the process puts it back.
void ArmEmergencyRestore();

// Puts the terminal back: the modes found at start, then the restore bytes, written
// without blocking on an output that Ctrl-S stopped (it is resumed). The one place that
// restores the terminal, for every way out: a normal end, a suspension, a signal. The
// emergency restore stays armed until this has finished.
void RestoreTerminal();

// The program's own modes, set again after a suspension that the handler carries out.
void SetProgramModes(const termios& modes);

// Lives while the terminal is at work (a write, a read, a mode change). A Ctrl-Z that
// comes meanwhile is recorded for the next service point; one that comes while the
// program is busy elsewhere (a search reading a slow dictionary, say) stops the process
// at once, the terminal's modes put back around the stop, as the default action would.
class TerminalBusy {
 public:
  TerminalBusy();
  ~TerminalBusy();
  TerminalBusy(const TerminalBusy&) = delete;
  TerminalBusy& operator=(const TerminalBusy&) = delete;
};

// The events recorded since the last call.
SignalEvents TakeSignalEvents();

// Stops the process the way the default SIGTSTP does and returns true once it is
// continued. Returns false at once when the kernel discards the stop: the process group
// is orphaned (no member has a parent in another group of the session, the rule by which
// the kernel discards terminal stops), so nobody could continue it.
bool StopProcess();

}  // namespace console
