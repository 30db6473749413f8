// The server as it runs: the routes over a lexicon, the worker pool and the connection
// limits, bound to an address, served until stopped. voxibar --serve runs one; the tests
// run it in-process.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

#include "server/http_server.h"
#include "server/lexicon_queries.h"
#include "server/listen_address.h"

namespace server {

class Service {
 public:
  // lexicon must outlive the service.
  explicit Service(const LexiconQueries& lexicon, ConnectionLimits limits = {});
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Binds address: the port bound (the one chosen when address.port is 0), or none, with
  // errno telling why when the system said.
  std::optional<int> Bind(const ListenAddress& address);
  // Serves connections until Stop; false when accepting them failed.
  bool Run();
  // Ends Run from any thread, also one that calls it before Run has begun (Run then
  // returns at once); returns once Run has ended.
  void Stop();

  std::size_t workers() const { return workers_; }

 private:
  HttpServer http_;
  const std::size_t workers_;
  std::atomic<bool> running_ = false;
  std::atomic<bool> stop_asked_ = false;
};

}  // namespace server
