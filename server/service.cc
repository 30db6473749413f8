#include "server/service.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "server/routes.h"
#include "server/worker_pool.h"

namespace server {
namespace {

// Connections accepted and waiting for a worker, at most; more wait in the kernel.
constexpr std::size_t QUEUED_CONNECTIONS = 256;

// Enough workers that a browser's few connections and a burst of clients are served at
// once, on any machine; each costs a stack, and little else while it waits.
std::size_t Workers() {
  return std::clamp<std::size_t>(2 * std::thread::hardware_concurrency(), 8, 64);
}

}  // namespace

Service::Service(const LexiconQueries& lexicon, ConnectionLimits limits)
    : http_(limits), workers_(Workers()) {
  http_.new_task_queue = [workers = workers_] {
    return new WorkerPool(workers, QUEUED_CONNECTIONS);
  };
  InstallRoutes(http_, lexicon);
}

std::optional<int> Service::Bind(const ListenAddress& address) {
  errno = 0;
  const int port = address.port == 0 ? http_.bind_to_any_port(address.host)
                   : http_.bind_to_port(address.host, address.port) ? address.port
                                                                    : -1;
  if (port <= 0) return std::nullopt;
  http_.WidenAcceptQueue();
  return port;
}

bool Service::Run() {
  running_ = true;
  bool served = true;
  if (!stop_asked_) served = http_.listen_after_bind();
  running_ = false;
  return served;
}

void Service::Stop() {
  stop_asked_ = true;
  // httplib's stop acts only once its accept loop runs, which Run may not have reached
  // yet: asked again until Run has ended.
  while (running_) {
    http_.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace server
