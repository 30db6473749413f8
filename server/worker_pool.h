// The threads that serve connections: a fixed number of workers, and a bounded queue of
// the connections accepted and not yet served. When the queue is full, the thread that
// accepts waits for room, so that a flood of connections waits in the kernel's backlog
// rather than in memory.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t workers, std::size_t queued_limit);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> job) override;
  // Serves what is queued, then ends the workers; called by the thread that owns the
  // pool (again by its destructor, which then has nothing left to do).
  void shutdown() override;

 private:
  void Work();

  const std::size_t queued_limit_;
  std::mutex lock_;
  std::condition_variable work_;  // a job queued, or the end
  std::condition_variable room_;  // a job taken
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
