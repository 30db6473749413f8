/*
 * Launches a program in a session of its own, with its output streams on pipes, and takes a port
 * number from the first line it prints. The constructor forks, then polls until a whole line, the
 * end of output or the deadline. The parent's pipe ends are non-blocking, so Drain never stalls,
 * and error text from every stage gathers in error_. A positive pid_ means the child is not yet
 * reaped, which Stop and the destructor go by.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads what fd has now into text; false at its end.
bool Drain(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // An empty pipe gives EAGAIN and still counts as open; only a read of 0 or a real error gives
    // false.
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& cwd,
                             int wait_seconds, const std::string& binary) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> text{binary};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into text's strings, so text must not change before execv.
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
  ::fcntl(out_, F_SETFL, O_NONBLOCK);
  ::fcntl(err_, F_SETFL, O_NONBLOCK);

  const std::regex address(R"(http://[^ ]*:([0-9]+)/)");
  std::string output;
  const auto end = Clock::now() + std::chrono::seconds(wait_seconds);
  while (Clock::now() < end) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    ::poll(fds, 2, 100);
    const bool open = Drain(out_, output);
    Drain(err_, error_);
    const std::size_t line_end = output.find('\n');
    if (line_end != std::string::npos) {
      line_ = output.substr(0, line_end);
      std::smatch m;
      // Only the first line is searched; without a match port_ stays 0 and started() is false.
      if (std::regex_search(line_, m, address)) port_ = std::atoi(m[1].str().c_str());
      return;
    }
    if (!open) return;  // it ended without naming one
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

int ServerProcess::Stop(int sig, int wait_seconds) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, sig);
  const auto end = Clock::now() + std::chrono::seconds(wait_seconds);
  while (Clock::now() < end) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Once reaped, the pid may be reused, so the destructor must not signal it.
      pid_ = -1;
      Drain(err_, error_);
      // An end by SIGKILL (9) gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pollfd fd{err_, POLLIN, 0};
    ::poll(&fd, 1, 20);
    // Emptying the pipe here keeps a child that writes much while ending from blocking.
    Drain(err_, error_);
  }
  return -1;
}

std::string ServerProcess::ReadError() {
  Drain(err_, error_);
  return error_;
}

}  // namespace e2e
