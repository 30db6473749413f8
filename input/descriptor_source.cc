#include "input/descriptor_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace input {
namespace {

// How often a FIFO is looked at again while its writer is awaited.
constexpr int FIFO_POLL_MS = 50;

// Opened without blocking, so that a FIFO's open never waits for its writer; reads block
// once the writer is there.
void SetBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

FetchResult DescriptorSource::Fetch(std::span<char> block) {
  if (before_read_) before_read_();
  if (writer_wait_ms_ > 0) return FetchFromNewFifo(block);
  return Read(block);
}

FetchResult DescriptorSource::Read(std::span<char> block) {
  ssize_t got;
  do {
    got = read(fd_, block.data(), block.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, {ReadFailure::What::HOST, errno}};
  return {static_cast<int>(got)};
}

FetchResult DescriptorSource::FetchFromNewFifo(std::span<char> block) {
  // Still without blocking, a read tells data (a count), a writer without data yet
  // (EAGAIN) and no writer at all (0) apart.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writer_wait_ms_);
  for (;;) {
    const ssize_t got = read(fd_, block.data(), block.size());
    if (got > 0 || (got < 0 && errno == EAGAIN)) {
      writer_wait_ms_ = 0;
      SetBlocking(fd_);
      return got > 0 ? FetchResult{static_cast<int>(got)} : Read(block);
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {0, {ReadFailure::What::HOST, errno}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {0, {ReadFailure::What::NO_WRITER}};
    pollfd ready{fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(FIFO_POLL_MS, left)));
    if (polled > 0 && (ready.revents & POLLHUP) && !(ready.revents & POLLIN)) {
      // A writer came and went without writing: the data are empty.
      writer_wait_ms_ = 0;
      SetBlocking(fd_);
      return {0};
    }
  }
}

}  // namespace input
