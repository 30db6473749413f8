// The pseudo-terminal, the child process and the read loop feeding the emulator.
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/command_run.h"

namespace e2e {
namespace {

// A steady clock, so that deadlines do not move when the system time is changed.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The child's environment: ours, with TERM, the locale and the options' variables set.
std::vector<std::string> SessionEnvironment(const SessionOptions& o) {
  std::vector<std::pair<std::string, std::string>> set = {{"LANG", o.locale}, {"LC_ALL", o.locale}};
  if (!o.term.empty()) set.emplace_back("TERM", o.term);
  // Added last, so that a test's own variables win over the locale and TERM set above.
  set.insert(set.end(), o.env.begin(), o.env.end());
  return ChildEnvironment(set, {"TERM", "COLUMNS", "LINES"});
}

// Runs in the forked child, hence _exit: the test runner's exit handlers and buffers must not run
// twice. An empty path leaves the terminal on target.
void Redirect(const std::string& path, int target, int flags) {
  if (path.empty()) return;
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) _exit(126);
  dup2(fd, target);
  close(fd);
}

}  // namespace

std::string ExitStatus::Describe() const {
  if (!ended) return "still running";
  if (exited) return "exit status " + std::to_string(code);
  return std::string("killed by signal ") + strsignal(signal);
}

// Opens the terminal at the emulator's size, sets its modes, then forks. leader_ is our direct
// child; pid_ is the program under test, which is a grandchild under job_control. A failure is
// recorded as a test failure and ends the set-up early.
PtySession::PtySession(SessionOptions options) : screen_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  // The program gets the terminal only as descriptors 0 to 2, because copies made by dup2 do not
  // carry this flag.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  if (options.initial_modes) {
    termios modes{};
    tcgetattr(slave_, &modes);
    options.initial_modes(modes);
    tcsetattr(slave_, TCSANOW, &modes);
  }
  // Read back rather than copied from modes, so that ModesRestored compares with what the terminal
  // really accepted.
  tcgetattr(slave_, &initial_modes_);

  // Everything the child needs is built before fork: after it only exec-safe calls.
  std::vector<std::string> env = SessionEnvironment(options);
  // envp and argv point into the strings of env and args, which must not change from here to
  // execve.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2] = {-1, -1};
  if (options.job_control && pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  const auto exec_program = [&] {
    // A clean signal state, whatever the test runner or the shell's stand-in set up.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  };
  leader_ = fork();
  if (leader_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
  if (leader_ == 0) {
    // A process can take a controlling terminal only as leader of a session that has none, so
    // setsid must come before TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave_, fd);
    // Redirections follow the dup2 loop, to replace the terminal where a path is given, and
    // precede chdir, so relative paths start from the test's folder.
    Redirect(options.stdin_path, 0, O_RDONLY);
    Redirect(options.stdout_path, 1, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(options.stderr_path, 2, O_WRONLY | O_CREAT | O_TRUNC);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // Tests end programs by crash signals on purpose: no core files.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (!options.job_control) exec_program();

    // The shell's stand-in: it hands the terminal to the job, as a shell does, and then
    // only waits for the job's end; the stops and continuations are the test's.
    signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      // setpgid has just put the job in the background, where this call would stop it if it had
      // not inherited the ignored SIGTTOU.
      tcsetpgrp(slave_, getpid());
      exec_program();
    }
    // Both sides call setpgid, so the group exists before the pid is reported, whichever process
    // runs first.
    setpgid(job, job);
    ssize_t ignored = write(report[1], &job, sizeof job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    ignored = write(report[1], &status, sizeof status);
    (void)ignored;
    _exit(0);
  }
  pid_ = leader_;
  if (options.job_control) {
    close(report[1]);
    job_status_ = report[0];
    pid_t job = -1;
    if (read(job_status_, &job, sizeof job) != sizeof job) {
      ADD_FAILURE() << "the shell's stand-in started no job";
      return;
    }
    pid_ = job;
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
  if (leader_ > 0) {
    if (leader_ != pid_ || !reaped_) waitpid(leader_, nullptr, 0);
  }
  if (job_status_ >= 0) close(job_status_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      PumpOnce(10);  // the program is not reading: keep its output flowing meanwhile
    } else {
      ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
      return;
    }
  }
}

// Does at most one read, and returns true only if bytes came. The same bytes go to received_ and
// the emulator, so the two stay in step.
bool PtySession::PumpOnce(int timeout_ms) {
  if (master_ < 0) {  // hung up: nothing more can come
    // Sleeping for the timeout keeps the callers' wait loops from spinning.
    usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  received_.append(buffer, static_cast<std::size_t>(n));
  screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

// PumpOnce returns at the first output, so the remaining time is recomputed: output after 100 of
// 300 ms leaves about 200 to wait.
void PtySession::Pump(int ms) {
  const long long end = NowMs() + ms;
  for (long long left = ms; left > 0; left = end - NowMs()) PumpOnce(static_cast<int>(left));
}

testing::AssertionResult PtySession::WaitFor(const std::function<bool()>& pred,
                                             std::string_view what, int timeout_ms) {
  const long long end = NowMs() + timeout_ms;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of 0.
  while (!pred()) {
    long long left = end - NowMs();
    if (left <= 0) {
      return testing::AssertionFailure()
             << "timed out waiting for " << what << "; screen:\n"
             << Text() << "cursor " << Cursor().first << "," << Cursor().second
             << (CursorVisible() ? " visible" : " hidden");
    }
    // Slices of at most 50 ms, because a condition such as a process state can change without any
    // output to wake the poll.
    PumpOnce(static_cast<int>(std::min(left, 50LL)));
  }
  return testing::AssertionSuccess();
}

// The whole row must match, and Row drops trailing blanks, so a text ending in a blank would never
// be found.
testing::AssertionResult PtySession::WaitForRow(int row, std::string_view text, int timeout_ms) {
  std::ostringstream what;
  what << "row " << row << " to read \"" << text << "\"";
  return WaitFor([&] { return Row(row) == text; }, what.str(), timeout_ms);
}

// Text puts a newline after each row, so a text wrapped over two rows does not match.
testing::AssertionResult PtySession::WaitForText(std::string_view text, int timeout_ms) {
  return WaitFor([&] { return Text().find(text) != std::string::npos; },
                 "\"" + std::string(text) + "\" on the screen", timeout_ms);
}

testing::AssertionResult PtySession::WaitForCursor(int row, int column, int timeout_ms) {
  return WaitFor(
      [&] {
        return Cursor() == std::pair{row, column};
      },
      "the cursor at " + std::to_string(row) + "," + std::to_string(column), timeout_ms);
}

// Each output starts the quiet period again; the first quiet_ms without any is success.
testing::AssertionResult PtySession::Settle(int quiet_ms, int timeout_ms) {
  const long long end = NowMs() + timeout_ms;
  while (NowMs() < end) {
    if (!PumpOnce(quiet_ms)) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "output never stopped";
}

// An empty input queue says that the bytes were taken, not that the program has answered them.
testing::AssertionResult PtySession::WaitUntilRead(int timeout_ms) {
  return WaitFor(
      [&] {
        int waiting = 0;
        return ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
      },
      "the program to read the bytes sent", timeout_ms);
}

void PtySession::Resize(int rows, int columns) {
  // The emulator changes first, so that what the program redraws on SIGWINCH lands on the new
  // size.
  screen_.Resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int sig) {
  // A reaped pid may belong to another process by now, and kill treats 0 and negative values as
  // groups.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

// Writing on the program's side sends the bytes through the terminal's output processing, as
// another program's would be.
void PtySession::WriteAsOtherProgram(std::string_view bytes) {
  ssize_t n = write(slave_, bytes.data(), bytes.size());
  if (n != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "write on the terminal";
  while (PumpOnce(20)) {
  }
}

void PtySession::HangUp() {
  // The program's side stays open in us too; a hangup of the line reaches it all the same.
  close(master_);
  // From now on PumpOnce only waits, and the destructor does not close the descriptor twice.
  master_ = -1;
}

char PtySession::ProcessState() const {
  if (pid_ <= 0 || reaped_) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold spaces or a parenthesis, so the last one is sought: in
  // "42 (a) b) S 1" the state is S, two characters after it.
  std::size_t paren = line.rfind(')');
  if (paren == std::string::npos || paren + 2 >= line.size()) return 0;
  return line[paren + 2];
}

testing::AssertionResult PtySession::WaitForState(char state, int timeout_ms) {
  return WaitFor([&] { return ProcessState() == state; }, std::string("process state ") + state,
                 timeout_ms);
}

bool PtySession::Reap() {
  if (reaped_) return true;
  int status = 0;
  if (job_status_ >= 0) {
    pollfd p{job_status_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || read(job_status_, &status, sizeof status) != sizeof status) {
      return false;
    }
  } else if (waitpid(pid_, &status, WNOHANG) != pid_) {
    return false;
  }
  reaped_ = true;
  status_.ended = true;
  status_.exited = WIFEXITED(status);
  if (status_.exited) status_.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) status_.signal = WTERMSIG(status);
  return true;
}

ExitStatus PtySession::WaitExit(int timeout_ms) {
  const long long end = NowMs() + timeout_ms;
  while (!Reap()) {
    if (NowMs() >= end) return ExitStatus{};
    // Keeps reading while waiting: a program blocked on a full terminal would never end.
    PumpOnce(10);
  }
  // Output written just before the end may still be in the terminal.
  while (PumpOnce(0)) {
  }
  return status_;
}

termios PtySession::CurrentModes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

// Line speeds are not compared, nor is padding, which a memcmp of the whole structure would
// include.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string ModesText(const termios& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%x:%x:%x:%x", static_cast<unsigned>(m.c_iflag),
                static_cast<unsigned>(m.c_oflag), static_cast<unsigned>(m.c_cflag),
                static_cast<unsigned>(m.c_lflag));
  std::string s = text;
  for (cc_t c : m.c_cc) {
    std::snprintf(text, sizeof text, ":%x", static_cast<unsigned>(c));
    s += text;
  }
  return s;
}

testing::AssertionResult ModesRestored(const PtySession& s) {
  if (SameModes(s.InitialModes(), s.CurrentModes())) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "modes " << ModesText(s.CurrentModes()) << ", were " << ModesText(s.InitialModes());
}

// Row drops the blank after the question mark, so the cursor in column 3 is what shows that the
// prompt is complete.
testing::AssertionResult AtWordPrompt(PtySession& s, int row) {
  if (auto r = s.WaitForRow(row, "?"); !r) return r;
  return s.WaitForCursor(row, 3);
}

}  // namespace e2e
