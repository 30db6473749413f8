// The process's signal handling while the terminal is in the program's modes. Handlers
// only record what happened (window resized, suspend asked, continued), to be acted on at
// the terminal's next service point; the exceptions are a signal that ends the process,
// whose handler puts the terminal's modes back first (one write and one tcsetattr, both
// safe inside a handler) and then dies by that same signal (std::terminate does the
// same), and a suspension that comes while the terminal is idle (see TerminalBusy).
#pragma once

#include <termios.h>

#include <string_view>

namespace console {

struct SignalEvents {
  bool resized = false;    // SIGWINCH
  bool suspend = false;    // SIGTSTP: Ctrl-Z, or sent from outside
  bool continued = false;  // SIGCONT
};

// Installs the handlers. An emergency restore writes restore_bytes (at most 255) to fd and
// sets modes on it. Signals the process was started with ignored stay ignored.
void InstallTerminalSignals(int fd, const termios& modes, std::string_view restore_bytes);

// Whether the terminal is in the program's modes, so that an emergency restore has
// something to put back.
void ArmEmergencyRestore(bool armed);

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

// Stops the process the way the default SIGTSTP does and returns once it is continued. In
// an orphaned process group, where the kernel discards a terminal stop, SIGSTOP is used.
void StopProcess();

}  // namespace console
