// The child in a new session (so it cannot open the test's terminal), its three streams
// pipes served by one poll loop, so that a large input and a large output never block
// each other.
#include "tests/support/command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// Runs one program to its end and returns what it wrote, its exit status and its peak memory. The
// arguments and the environment, which is the test's own with some names replaced, are laid out
// before the fork, so the child has little left to do but connect its streams and execute. The
// parent then feeds and drains the pipes until both outputs have ended, and only after that waits
// for the child.
extern char** environ;

namespace e2e {

// Inherited entries named in either list are dropped, then those of set are added, so a name in
// both ends up set.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& u : unset) replaced = replaced || u == name;
    for (const auto& kv : set) replaced = replaced || kv.first == name;
    if (!replaced) env.push_back(entry);
  }
  // A name set twice takes its last value.
  for (std::size_t i = 0; i < set.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < set.size(); ++j) later = later || set[j].first == set[i].first;
    if (!later) env.push_back(set[i].first + "=" + set[i].second);
  }
  return env;
}

CommandResult RunCommand(const CommandOptions& options) {
  int in[2], out[2], err[2];
  // The copies made by dup2 do not inherit close-on-exec, so the program keeps just its three
  // streams. Otherwise it would hold the write end of its own input and never see that input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argv_text{options.program};
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_text, which must stay unchanged until the exec; envp depends on
  // env_text in the same way.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The caller's variables come after these defaults, so an own LANG or LC_ALL wins.
  std::vector<std::pair<std::string, std::string>> set = {{"LANG", "C.UTF-8"},
                                                          {"LC_ALL", "C.UTF-8"}};
  set.insert(set.end(), options.env.begin(), options.env.end());
  std::vector<std::string> env_text = ChildEnvironment(set);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    // 126 tells a folder that cannot be entered from 127, a program that cannot be executed.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // A reader that goes away must not end the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);

  CommandResult result;
  std::size_t written = 0;
  int to_child = in[1];
  if (options.input.empty()) {
    ::close(to_child);
    // -1 marks a closed stream, and poll skips negative descriptors.
    to_child = -1;
  }
  int from_out = out[0], from_err = err[0];
  char buffer[65536];
  while (from_out >= 0 || from_err >= 0) {
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? from_out : from_err;
      // Any event leads to a read, a hang-up included, since reading is how the end of the stream
      // is found.
      if (fd < 0 || fds[k].revents == 0) continue;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
      }
    }
    if (to_child >= 0 && fds[2].revents != 0) {
      const ssize_t n =
          ::write(to_child, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A child that stops reading makes the write fail with EPIPE; the rest of the input is then
      // dropped and its output still collected.
      if ((n < 0 && errno != EINTR) || written == options.input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) ::close(to_child);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peak_kb = usage.ru_maxrss;
  // A death by signal is reported as a shell does: SIGTERM, 15, gives 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace e2e
