// The real program started as a server (voxibar --serve=...), for the tests and the
// benchmarks: its standard output read until it names the address to open, then left
// running until signalled. Its standard error is kept for the test to read.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class ServerProcess {
 public:
  // Starts the program (binary) with args in folder cwd (empty: the test's own) and waits
  // up to wait_seconds for the line that names the address; started() tells whether it
  // came.
  ServerProcess(const std::vector<std::string>& args, const std::string& cwd = {},
                int wait_seconds = 120, const std::string& binary = VOXIBAR_BINARY);
  ~ServerProcess();  // ends it with SIGKILL if it still runs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return port_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  const std::string& line() const { return line_; }  // the line that named the address

  // Sends sig and waits up to wait_seconds for the end: the exit status (128 + the
  // signal that ended it), -1 if it did not end in time.
  int Stop(int sig, int wait_seconds = 20);
  // What it wrote on standard error until it ended (after Stop) or until now.
  std::string ReadError();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int port_ = 0;
  std::string line_;
  std::string error_;
};

}  // namespace e2e
