// Signal handlers and the state they share with the program. Everything a handler touches
// is a lock-free atomic or fixed data written before the handlers are installed.
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace console {
namespace {

std::atomic<bool> g_resized{false};
std::atomic<bool> g_suspend{false};
std::atomic<bool> g_continued{false};
std::atomic<int> g_continue_count{0};
std::atomic<bool> g_armed{false};
std::atomic<int> g_busy{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

int g_fd = -1;
termios g_modes;
termios g_program_modes;  // written only while the terminal is busy, read only when not
char g_restore[256];
std::size_t g_restore_length = 0;
bool g_session_leader = false;  // fixed for the life of the process
struct sigaction g_previous[NSIG];
std::terminate_handler g_previous_terminate = nullptr;

// Puts the terminal back, from the program or from a signal handler: the modes first, so
// that they are back whatever happens to the bytes, then the restore bytes. Never blocks
// (flow control could hold a write forever), never allocates. Output stopped by Ctrl-S
// would hold the bytes back, so it is resumed first; Linux resumes with TCOON only what
// TCOOFF stopped, hence both. A terminal that takes nothing for a while loses them.
void PutTerminalBack() {
  const int saved_errno = errno;
  tcsetattr(g_fd, TCSANOW, &g_modes);
  tcflow(g_fd, TCOOFF);
  tcflow(g_fd, TCOON);
  const int flags = fcntl(g_fd, F_GETFL);
  if (flags != -1) fcntl(g_fd, F_SETFL, flags | O_NONBLOCK);
  constexpr int TRIES = 10;
  constexpr int WAIT_MS = 20;
  std::size_t done = 0;
  for (int tries = 0; done < g_restore_length && tries < TRIES;) {
    const ssize_t n = write(g_fd, g_restore + done, g_restore_length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      ++tries;
      pollfd ready{g_fd, POLLOUT, 0};
      poll(&ready, 1, WAIT_MS);
    } else {
      break;  // the terminal is gone
    }
  }
  if (flags != -1) fcntl(g_fd, F_SETFL, flags);
  errno = saved_errno;
}

// From a dying process: only while the terminal is in the program's modes, and once.
void EmergencyRestore() {
  if (g_armed.exchange(false)) PutTerminalBack();
}

void SetAction(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void OnResize(int) { g_resized = true; }
void OnSuspend(int) {
  if (g_session_leader) return;  // nobody could continue it: Ctrl-Z does nothing
  if (!g_armed || g_busy > 0) {
    g_suspend = true;
    return;
  }
  // Nothing of the terminal's is under way: stop now. The continuation sets
  // g_continued, so the next service point draws the screen again.
  const int saved_errno = errno;
  PutTerminalBack();
  const bool stopped = StopProcess();
  tcsetattr(g_fd, TCSANOW, &g_program_modes);
  if (!stopped) g_continued = true;  // the restore bytes showed the cursor: draw again
  errno = saved_errno;
}
void OnContinue(int) {
  g_continued = true;
  ++g_continue_count;
}

// A signal that ends the process: restore, then let the action it had before (the
// default, or a sanitizer's handler) act.
void OnEnd(int sig) {
  EmergencyRestore();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);  // delivered when the handler returns
}

// The terminal sends SIGQUIT for its quit character with the kernel as sender; a process
// that sends it is named in info.
void OnQuit(int sig, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_KERNEL) {
    EmergencyRestore();
    _exit(BREAK_STATUS);
  }
  OnEnd(sig);
}

void OnTerminate() {
  EmergencyRestore();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

// Signals whose default action does not end the process, or that cannot be caught.
bool LeftAlone(int sig) {
  switch (sig) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return true;
    default:
      return false;
  }
}

}  // namespace

void InstallTerminalSignals(int fd, const termios& modes, std::string_view restore_bytes) {
  g_fd = fd;
  g_modes = modes;
  g_restore_length = std::min(restore_bytes.size(), sizeof g_restore);
  std::memcpy(g_restore, restore_bytes.data(), g_restore_length);
  g_session_leader = getsid(0) == getpid();

  SetAction(SIGWINCH, OnResize, SA_RESTART);
  SetAction(SIGCONT, OnContinue, SA_RESTART);
  struct sigaction current;
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    SetAction(SIGTSTP, OnSuspend, SA_RESTART);
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    // The C library keeps a few real-time signals for itself and refuses them here.
    if (LeftAlone(sig) || sigaction(sig, nullptr, &g_previous[sig]) != 0) continue;
    const bool ignored =
        !(g_previous[sig].sa_flags & SA_SIGINFO) && g_previous[sig].sa_handler == SIG_IGN;
    if (ignored) continue;
    if (sig == SIGPIPE || sig == SIGXFSZ) {
      SetAction(sig, SIG_IGN, 0);
      continue;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigfillset(&action.sa_mask);  // one restore at a time
    if (sig == SIGQUIT) {
      action.sa_sigaction = OnQuit;
      action.sa_flags = SA_SIGINFO;
    } else {
      action.sa_handler = OnEnd;
    }
    sigaction(sig, &action, nullptr);
  }
  g_previous_terminate = std::set_terminate(OnTerminate);
}

void ArmEmergencyRestore() { g_armed = true; }

void RestoreTerminal() {
  // Armed until the terminal is back: a signal meanwhile puts it back again and ends the
  // process, rather than finding nothing to restore.
  PutTerminalBack();
  g_armed = false;
}

void SetProgramModes(const termios& modes) { g_program_modes = modes; }

TerminalBusy::TerminalBusy() { ++g_busy; }
TerminalBusy::~TerminalBusy() { --g_busy; }

SignalEvents TakeSignalEvents() {
  SignalEvents events;
  events.resized = g_resized.exchange(false);
  events.suspend = g_suspend.exchange(false);
  events.continued = g_continued.exchange(false);
  return events;
}

bool StopProcess() {
  struct sigaction ours;
  struct sigaction stop;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);

  const int before = g_continue_count;
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // Continuing runs our SIGCONT handler before raise returns; no count change means the
  // stop was discarded.
  return g_continue_count != before;
}

}  // namespace console
