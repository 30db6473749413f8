// The bytes of an open file descriptor: one read() per fetch, restarted after a signal.
// Both front ends read their files through it: the full-screen program in blocks of
// READ_BLOCK bytes, the command line in large requests (BufferedSource).
#pragma once

#include <functional>
#include <span>

#include "input/block_source.h"

namespace input {

// How long a FIFO opened with nobody at its other end is waited for: long enough for a
// program started alongside to come, short enough not to seem hung.
inline constexpr int FIFO_WAIT_MS = 2000;

class DescriptorSource : public BlockSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}

  // fd is a FIFO opened without blocking, whose writer may not have come yet: the first
  // fetch waits up to wait_ms for one and fails with NO_WRITER when none comes (a writer
  // that comes and goes without writing leaves the data empty); from then on reads wait
  // as for any file.
  void AwaitWriter(int wait_ms) { writer_wait_ms_ = wait_ms; }

  // before_read runs before each read(), which may wait for the bytes.
  void BeforeRead(std::function<void()> before_read) { before_read_ = std::move(before_read); }

  FetchResult Fetch(std::span<char> block) override;

 private:
  FetchResult FetchFromNewFifo(std::span<char> block);
  FetchResult Read(std::span<char> block);

  int fd_;
  int writer_wait_ms_ = 0;
  std::function<void()> before_read_;
};

}  // namespace input
