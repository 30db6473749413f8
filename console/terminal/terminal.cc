// The terminal device: opening it, its modes, the one-write presentation of frames, the
// poll loop for key bytes and the service points where recorded signals are acted on
// (every Present and every Read; poll wakes with EINTR when a signal arrives).
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "console/terminal/terminal_signals.h"

namespace console {
namespace {

// The locale's character set, looked up without changing the program's own locale, so that
// nothing else (letter case of bytes above 127, for one) depends on the environment.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    throw TerminalSetupError(std::string("no terminal to run in (/dev/tty: ") +
                             std::strerror(errno) + ")");
  }
  TerminalCaps caps;
  termios saved;
  try {
    const char* term = std::getenv("TERM");
    caps = LoadTerminalCaps(term != nullptr ? term : "", fd);
    caps.utf8 = LocaleIsUtf8();
    if (tcgetattr(fd, &saved) != 0) {
      throw TerminalSetupError(std::string("cannot read the terminal's modes: ") +
                               std::strerror(errno));
    }
  } catch (...) {
    close(fd);
    throw;
  }
  return std::unique_ptr<Terminal>(new Terminal(fd, std::move(caps), saved));
}

Terminal::Terminal(int fd, TerminalCaps caps, const termios& saved)
    : fd_(fd), caps_(std::move(caps)), saved_(saved) {
  InstallTerminalSignals(fd_, saved_, caps_.reset_attributes + caps_.show_cursor);
  EnterProgramModes();
  QuerySize();
}

Terminal::~Terminal() {
  Restore();
  close(fd_);
}

void Terminal::EnterProgramModes() {
  termios modes = saved_;
  // Keys one at a time, unechoed; Ctrl-V and Ctrl-O arrive as keys too.
  modes.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  // Enter arrives as CR, all eight bits of every byte.
  modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP);
  // Ctrl-C becomes a key. VQUIT stays, as the break key (see terminal_signals.h), and
  // VSUSP too, so Ctrl-Z still suspends.
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &modes);
  in_program_modes_ = true;
  SetProgramModes(modes);
  ArmEmergencyRestore();
}

void Terminal::LeaveProgramModes() noexcept {
  if (!in_program_modes_) return;
  in_program_modes_ = false;
  RestoreTerminal();
}

void Terminal::Restore() noexcept {
  TerminalBusy busy;
  if (restored_) return;
  restored_ = true;
  LeaveProgramModes();
}

void Terminal::LeaveRow() noexcept {
  if (!restored_) return;
  try {
    WriteAll("\r\n");
  } catch (const TerminalLost&) {
    // Nothing to move on a terminal that is gone.
  }
}

void Terminal::QuerySize() {
  winsize size;
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    host_rows_ = size.ws_row;
    host_columns_ = size.ws_col;
  }
}

void Terminal::Service() {
  SignalEvents events = TakeSignalEvents();
  if (!events.suspend && !events.continued && !events.resized) return;
  if (events.suspend && in_program_modes_) {
    LeaveProgramModes();
    StopProcess();       // returns at once when nobody could continue the process
    TakeSignalEvents();  // the continuation that woke us
    EnterProgramModes();
  } else if (events.continued && in_program_modes_) {
    // Stopped from outside: whoever ran meanwhile may have changed the modes.
    EnterProgramModes();
  }
  // Whatever happened meanwhile, the screen is not known any more.
  QuerySize();
  shown_.reset();
  if (latest_) Draw(*latest_, true);
}

void Terminal::Present(const Grid& grid, RowSet changed) {
  TerminalBusy busy;
  unshown_rows_ |= changed;
  Service();
  latest_ = grid;
  Draw(grid, false);
}

void Terminal::Draw(const Grid& grid, bool full) {
  if (restored_) return;
  Frame wanted{grid,
               FollowCursor(shown_ ? shown_->view : Viewport{}, host_rows_, host_columns_, grid)};
  std::string bytes = Render(full || !shown_ ? nullptr : &*shown_, wanted, caps_, unshown_rows_);
  shown_ = wanted;
  unshown_rows_ = 0;
  WriteAll(bytes);
}

void Terminal::Beep() {
  TerminalBusy busy;
  WriteAll(caps_.bell_sequence);
}

void Terminal::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      throw TerminalLost{};
    }
  }
}

void Terminal::Read(std::string& out, int timeout_ms) {
  TerminalBusy busy;
  const long long deadline = timeout_ms >= 0 ? NowMs() + timeout_ms : -1;
  for (;;) {
    Service();
    int wait = -1;
    if (deadline >= 0) wait = static_cast<int>(std::max(0LL, deadline - NowMs()));
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw TerminalLost{};
    }
    if (ready == 0) return;
    if (p.revents & POLLIN) {
      char buffer[4096];
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        return;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      throw TerminalLost{};  // end of file or EIO: hung up
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminalLost{};
  }
}

long long Terminal::NowMs() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  return duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace console
