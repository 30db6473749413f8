#include "dialogue/descriptor_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/files/run_time_error.h"

namespace dialogue {

DescriptorSource::DescriptorSource(int fd, std::function<void()> before_read)
    : fd_(fd), before_read_(std::move(before_read)) {}

ssize_t DescriptorSource::Request(std::span<char> into) {
  if (before_read_) before_read_();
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
