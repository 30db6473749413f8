// The HTTP server: cpp-httplib's, with the connections read under bounds of our own.
// httplib bounds the request line and each header line, but neither the number of
// header lines nor the time a request takes to arrive; here every request may bring at
// most request_bytes and must have arrived within request_time, or it is answered 400 and
// its connection closed. A connection serves up to keep_alive_requests requests and is
// closed after keep_alive_idle without one, or at once when the server stops.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace server {

struct ConnectionLimits {
  std::size_t request_bytes = 32 * 1024;
  std::chrono::milliseconds request_time{10000};
  std::size_t keep_alive_requests = 20;
  std::chrono::milliseconds keep_alive_idle{2000};
  std::chrono::milliseconds write_time{5000};  // for each write to go through
};

class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(ConnectionLimits limits);

  // After a bind: lets the kernel queue up to SOMAXCONN connections not yet
  // accepted. httplib listens with a queue of 5, which a burst of clients overflows, and a
  // connection refused that way is tried again by its client only after a second or more.
  void WidenAcceptQueue();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Waits until sock has a request to read; false when it is idle for keep_alive_idle,
  // closed by its peer, or the server stops.
  bool AwaitRequest(socket_t sock) const;

  const ConnectionLimits limits_;
};

}  // namespace server
