// Signal handlers and the state they share with the program. Everything a handler touches
// is a lock-free atomic or fixed data written before the handlers are installed.
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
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
struct sigaction g_previous[NSIG];
std::terminate_handler g_previous_terminate = nullptr;

// Puts the terminal back from a dying process: never blocks (flow control could hold a
// write forever), never allocates.
void EmergencyRestore() {
  if (!g_armed.exchange(false)) return;
  int flags = fcntl(g_fd, F_GETFL);
  if (flags != -1) fcntl(g_fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t ignored = write(g_fd, g_restore, g_restore_length);
  (void)ignored;
  tcsetattr(g_fd, TCSANOW, &g_modes);
}

// The restore bytes, written without blocking; the descriptor's flags are put back.
void WriteRestoreBytes() {
  const int flags = fcntl(g_fd, F_GETFL);
  if (flags != -1) fcntl(g_fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t ignored = write(g_fd, g_restore, g_restore_length);
  (void)ignored;
  if (flags != -1) fcntl(g_fd, F_SETFL, flags);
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
  if (!g_armed || g_busy > 0) {
    g_suspend = true;
    return;
  }
  // Nothing of the terminal's is under way: stop now. The continuation sets
  // g_continued, so the next service point draws the screen again.
  const int saved_errno = errno;
  WriteRestoreBytes();
  tcsetattr(g_fd, TCSANOW, &g_modes);
  StopProcess();
  tcsetattr(g_fd, TCSANOW, &g_program_modes);
  errno = saved_errno;
}
void OnContinue(int) {
  g_continued = true;
  ++g_continue_count;
}

// SIGHUP, SIGTERM, SIGQUIT, SIGINT from outside: die as the default would, modes restored.
void OnEnd(int sig) {
  EmergencyRestore();
  SetAction(sig, SIG_DFL, 0);
  raise(sig);  // delivered when the handler returns
}

// A crash: restore, then let whoever handled it before (the default, or a sanitizer) act.
void OnCrash(int sig) {
  EmergencyRestore();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
}

void OnTerminate() {
  EmergencyRestore();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

bool IgnoredAtStart(int sig) {
  struct sigaction current;
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallTerminalSignals(int fd, const termios& modes, std::string_view restore_bytes) {
  g_fd = fd;
  g_modes = modes;
  g_restore_length = std::min(restore_bytes.size(), sizeof g_restore);
  std::memcpy(g_restore, restore_bytes.data(), g_restore_length);

  SetAction(SIGWINCH, OnResize, SA_RESTART);
  SetAction(SIGCONT, OnContinue, SA_RESTART);
  if (!IgnoredAtStart(SIGTSTP)) SetAction(SIGTSTP, OnSuspend, SA_RESTART);
  for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGINT}) {
    if (!IgnoredAtStart(sig)) SetAction(sig, OnEnd, 0);
  }
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &g_previous[sig]);
  }
  g_previous_terminate = std::set_terminate(OnTerminate);
}

void ArmEmergencyRestore(bool armed) { g_armed = armed; }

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

void StopProcess() {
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

  int before = g_continue_count;
  raise(SIGTSTP);
  // Continuing runs our SIGCONT handler before raise returns; no count change means the
  // stop was discarded.
  if (g_continue_count == before) kill(0, SIGSTOP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace console
