/*
 * Hands out another source's bytes from a buffer filled by large requests. next_ and end_ bound
 * the bytes not yet handed out, and Refill overwrites the buffer, so it is called only once the
 * two meet.
 */
#include "input/buffered_source.h"

#include <algorithm>
#include <cstring>

namespace input {

FetchResult BufferedSource::Refill() {
  next_ = end_ = 0;
  if (ended_) return {};
  buffer_.resize(REQUEST_SIZE);
  const FetchResult got = inner_.Fetch(buffer_);
  // After a failure the window stays empty and ended_ false, so a later call asks inner_ again.
  if (!got.failure && got.count > 0) end_ = static_cast<std::size_t>(got.count);
  ended_ = !got.failure && got.count <= 0;
  return got;
}

FetchResult BufferedSource::Fetch(std::span<char> block) {
  // Reading past bytes still buffered would deliver them out of order.
  if (next_ == end_ && block.size() >= REQUEST_SIZE && !ended_) {
    const FetchResult got = inner_.Fetch(block);
    ended_ = !got.failure && got.count <= 0;
    return got;
  }
  if (next_ == end_) {
    const FetchResult got = Refill();
    if (got.failure || got.count <= 0) return got;
  }
  const std::size_t n = std::min(block.size(), end_ - next_);
  std::memcpy(block.data(), buffer_.data() + next_, n);
  next_ += n;
  return {static_cast<int>(n)};
}

std::string_view BufferedSource::Available() {
  if (next_ == end_) {
    const FetchResult got = Refill();
    if (got.failure) throw ReadError(got.failure);
  }
  return {buffer_.data() + next_, end_ - next_};
}

}  // namespace input
