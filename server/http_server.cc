#include "server/http_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often an idle connection looks whether the server is stopping.
constexpr milliseconds STOP_CHECK{100};

// poll() on one socket for events, up to timeout; interrupted waits go on.
bool Ready(socket_t sock, short events, milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    pollfd p{sock, events, 0};
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    const int n = ::poll(&p, 1, static_cast<int>(std::max<milliseconds::rep>(left.count(), 0)));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

void Address(const sockaddr_storage& address, socklen_t size, std::string& ip, int& port) {
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// The socket as httplib's request reader sees it: every read within the request's
// byte budget and its deadline, which Begin sets for each request of the connection.
class BoundedStream : public httplib::Stream {
 public:
  BoundedStream(socket_t sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  void Begin() {
    left_ = limits_.request_bytes;
    deadline_ = Clock::now() + limits_.request_time;
    answer_begun_ = false;
  }
  // The last request went past its budget or deadline, or its answer said it closes the
  // connection (httplib's last request on it, or a request refused as malformed).
  bool cut() const { return cut_ || closing_; }

  bool is_readable() const override { return Ready(sock_, POLLIN, Left()); }
  bool is_writable() const override { return Ready(sock_, POLLOUT, limits_.write_time); }

  // Past the budget or the deadline the request ends here, as if the peer had stopped:
  // httplib then answers 400.
  ssize_t read(char* ptr, size_t size) override {
    if (left_ == 0 || !is_readable()) {
      cut_ = true;
      return -1;
    }
    ssize_t n;
    do {
      n = ::recv(sock_, ptr, std::min(size, left_), 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) left_ -= static_cast<std::size_t>(n);
    return n;
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!answer_begun_) {
      // httplib writes the status line and the headers first, in one piece.
      const std::string_view head(ptr, size);
      closing_ = head.find("\r\nConnection: close\r\n") != std::string_view::npos;
      answer_begun_ = true;
    }
    if (!is_writable()) return -1;
    ssize_t n;
    do {
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      Address(address, size, ip, port);
    }
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      Address(address, size, ip, port);
    }
  }
  socket_t socket() const override { return sock_; }

 private:
  milliseconds Left() const {
    return std::max(milliseconds(0),
                    std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now()));
  }

  const socket_t sock_;
  const ConnectionLimits& limits_;
  std::size_t left_ = 0;
  Clock::time_point deadline_;
  bool cut_ = false;
  bool answer_begun_ = false;
  bool closing_ = false;
};

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits) {
  // An answer goes out as its header and then its body: without this, the body waits for
  // the client's delayed acknowledgement of the header (40 ms on Linux) on a connection
  // kept alive.
  set_tcp_nodelay(true);
  // httplib's own settings only name the limits in each answer's Keep-Alive header.
  set_keep_alive_max_count(limits_.keep_alive_requests);
  set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.keep_alive_idle).count());
}

void HttpServer::WidenAcceptQueue() {
  // Listening again on a listening socket changes its queue's length only.
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

bool HttpServer::AwaitRequest(socket_t sock) const {
  const Clock::time_point end = Clock::now() + limits_.keep_alive_idle;
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    if (left <= milliseconds(0)) return false;
    if (Ready(sock, POLLIN, std::min(left, STOP_CHECK))) return true;
  }
  return false;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
  BoundedStream stream(sock, limits_);
  bool served = false;
  for (std::size_t left = limits_.keep_alive_requests; left > 0 && AwaitRequest(sock); --left) {
    stream.Begin();
    bool connection_closed = false;
    served = process_request(stream, left == 1, connection_closed, nullptr);
    if (!served || connection_closed || stream.cut()) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace server
