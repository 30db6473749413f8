#include "server/serve.h"

#include <netdb.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "command_line/output.h"
#include "encoding/printable.h"
#include "server/lexicon_queries.h"
#include "server/listen_address.h"
#include "server/service.h"

namespace server {
namespace {

void Say(int fd, const std::string& line) {
  std::string_view left = line;
  while (!left.empty()) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The signals that stop the server: Ctrl-C, kill, and a terminal that hangs up, unless
// the server was started to outlive it (nohup leaves SIGHUP ignored).
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  struct sigaction hangup;
  if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN) {
    sigaddset(&set, SIGHUP);
  }
  return set;
}

// Why host names no address to listen on; empty when it names one.
std::string Unresolved(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), "0", &hints, &found);
  if (error != 0) return error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error);
  ::freeaddrinfo(found);
  return {};
}

int ServeOn(const ListenAddress& address, const command_line::CommandOptions& options) {
  const std::unique_ptr<LexiconQueries> lexicon = LexiconQueries::Load(options);
  if (!lexicon) return command_line::EXIT_TROUBLE;  // said already

  // A client that goes away mid-answer makes that write fail, not the program end. The
  // stop signals are taken by one thread that waits for them; every other thread,
  // started below, inherits the mask that blocks them.
  ::signal(SIGPIPE, SIG_IGN);
  const sigset_t stops = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  Service service(*lexicon);
  const std::string where = lexicon->shown(address.host) + " port " + std::to_string(address.port);
  // httplib says only that binding failed: a name that is no address is told first.
  if (const std::string unknown = Unresolved(address.host); !unknown.empty()) {
    command_line::ReportProblem("cannot listen on " + where + ": " + unknown);
    return command_line::EXIT_TROUBLE;
  }
  const std::optional<int> port = service.Bind(address);
  if (!port) {
    const int error = errno;
    command_line::ReportProblem(
        "cannot listen on " + where +
        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    return command_line::EXIT_TROUBLE;
  }
  ListenAddress bound = address;
  bound.port = *port;
  lexicon->Prepare();  // before the address is given, so that the first page is at once
  try {
    Say(STDOUT_FILENO, "Serving " + lexicon->shown(lexicon->name()) + " (" +
                           std::to_string(lexicon->entries()) + " entries) at " +
                           lexicon->shown(AddressToOpen(bound)) + " (Ctrl-C stops it)\n");
  } catch (const std::system_error& e) {
    command_line::ReportProblem(std::string("write error: ") + e.what());
    return command_line::EXIT_TROUBLE;
  }

  std::atomic<bool> run_over = false;
  std::atomic<bool> stopped_by_signal = false;
  std::thread waiter([&] {
    int number = 0;
    sigwait(&stops, &number);
    if (!run_over) stopped_by_signal = true;
    service.Stop();
  });
  const bool served = service.Run();
  run_over = true;
  if (!stopped_by_signal) ::kill(::getpid(), SIGTERM);  // wakes the waiter
  waiter.join();
  if (!served && !stopped_by_signal) {
    command_line::ReportProblem("the server stopped: accepting connections failed");
    return command_line::EXIT_TROUBLE;
  }
  return 0;
}

}  // namespace

int Serve(const command_line::CommandOptions& options) {
  ListenAddress address;
  if (options.serve_at) {
    std::string problem;
    const auto read = ReadListenAddress(*options.serve_at, problem);
    if (!read) {
      command_line::ReportProblem("invalid argument '" + encoding::Printable(*options.serve_at) +
                                  "' for '--serve': " + problem);
      std::fwrite(command_line::TRY_HELP.data(), 1, command_line::TRY_HELP.size(), stderr);
      return command_line::EXIT_TROUBLE;
    }
    address = *read;
  }
  try {
    return ServeOn(address, options);
  } catch (const std::bad_alloc&) {
    command_line::ReportProblem("memory exhausted");
    return command_line::EXIT_TROUBLE;
  }
}

}  // namespace server
