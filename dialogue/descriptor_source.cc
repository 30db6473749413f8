#include "dialogue/descriptor_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/files/run_time_error.h"

namespace dialogue {

DescriptorSource::DescriptorSource(int fd, std::function<void()> before_read)
    : fd_(fd), before_read_(std::move(before_read)), buffer_(REQUEST_SIZE) {}

console::FetchResult DescriptorSource::Fetch(std::span<char> block) {
  if (next_ == end_) {
    if (before_read_) before_read_();
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      reason_ = std::strerror(errno);
      return {0, console::error::DEVICE_IO};
    }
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
