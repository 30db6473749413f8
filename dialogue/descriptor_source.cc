#include "dialogue/descriptor_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "console/files/run_time_error.h"

namespace dialogue {

namespace {

// How often a FIFO is looked at again while its writer is awaited.
constexpr int FIFO_POLL_MS = 50;

std::string Duration(int ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " ms";
}

}  // namespace

DescriptorSource::DescriptorSource(int fd, std::function<void()> before_read)
    : fd_(fd), before_read_(std::move(before_read)) {}

std::optional<ssize_t> DescriptorSource::RequestFromNewFifo(std::span<char> into) {
  // Still without blocking, a read tells data (a count), a writer without data yet
  // (EAGAIN) and no writer at all (0) apart.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writer_wait_ms_);
  for (;;) {
    const ssize_t got = ::read(fd_, into.data(), into.size());
    if (got > 0 || (got < 0 && errno == EAGAIN)) {
      writer_wait_ms_ = 0;
      const int flags = ::fcntl(fd_, F_GETFL);
      if (flags != -1) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
      if (got > 0) return got;
      return std::nullopt;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason_ = std::strerror(errno);
      return got;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      reason_ = "a FIFO nobody writes to (none came within " + Duration(writer_wait_ms_) + ")";
      return -1;
    }
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(FIFO_POLL_MS, left)));
    if (polled > 0 && (ready.revents & POLLHUP) && !(ready.revents & POLLIN)) {
      // A writer came and went without writing: the data are empty.
      writer_wait_ms_ = 0;
      return 0;
    }
  }
}

ssize_t DescriptorSource::Request(std::span<char> into) {
  if (before_read_) before_read_();
  if (writer_wait_ms_ > 0) {
    if (const std::optional<ssize_t> first = RequestFromNewFifo(into)) return *first;
  }
  ssize_t got;
  do {
    got = ::read(fd_, into.data(), into.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) reason_ = std::strerror(errno);
  return got;
}

console::FetchResult DescriptorSource::Fetch(std::span<char> block) {
  if (next_ == end_ && block.size() >= REQUEST_SIZE) {
    // A block as large as a request is read straight into: buffering it would only copy.
    const ssize_t got = Request(block);
    if (got < 0) return {0, console::error::DEVICE_IO};
    return {static_cast<int>(got), 0};
  }
  if (next_ == end_) {
    buffer_.resize(REQUEST_SIZE);
    const ssize_t got = Request(buffer_);
    if (got < 0) return {0, console::error::DEVICE_IO};
    next_ = 0;
    end_ = static_cast<std::size_t>(got);
    if (got == 0) return {};
  }
  const std::size_t n = std::min(block.size(), end_ - next_);
  std::memcpy(block.data(), buffer_.data() + next_, n);
  next_ += n;
  return {static_cast<int>(n), 0};
}

}  // namespace dialogue
