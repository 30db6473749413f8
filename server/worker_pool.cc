/*
 * Runs queued jobs on a fixed set of threads: enqueue and Work hand jobs over in arrival order
 * under one lock, and shutdown lets the queue drain before it joins the threads.
 */
#include "server/worker_pool.h"

#include <utility>

namespace server {

WorkerPool::WorkerPool(std::size_t workers, std::size_t queued_limit)
    : queued_limit_(queued_limit) {
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
  std::unique_lock hold(lock_);
  room_.wait(hold, [this] { return jobs_.size() < queued_limit_ || ending_; });
  jobs_.push_back(std::move(job));
  hold.unlock();
  work_.notify_one();
}

void WorkerPool::shutdown() {
  {
    const std::lock_guard hold(lock_);
    ending_ = true;
  }
  work_.notify_all();
  room_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock hold(lock_);
      work_.wait(hold, [this] { return !jobs_.empty() || ending_; });
      // The wait ends with no job only once ending_ is set, so jobs still queued at shutdown are
      // run first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Outside the lock, so that other workers can take jobs while this one runs.
    room_.notify_one();
    job();
  }
}

}  // namespace server
