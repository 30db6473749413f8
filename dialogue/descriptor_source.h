// The bytes of an open file descriptor for the command-line mode's readers, read in large
// requests and handed out in blocks of any size, so that a reader with small blocks (the
// item reader's) costs no host request per block.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/files/item_reader.h"

namespace dialogue {

class DescriptorSource : public console::BlockSource {
 public:
  // before_read runs before each request to the host, which may wait for the bytes.
  explicit DescriptorSource(int fd, std::function<void()> before_read = {});

  // fd is a FIFO opened without blocking, whose writer may not have come yet: the first
  // request waits up to wait_ms for one and fails when none comes (a writer that comes
  // and goes without writing leaves the data empty); from then on reads wait as for any
  // file.
  void AwaitWriter(int wait_ms) { writer_wait_ms_ = wait_ms; }

  // A failed request delivers error 57; reason() then says why.
  console::FetchResult Fetch(std::span<char> block) override;
  const std::string& reason() const { return reason_; }

 private:
  static constexpr std::size_t REQUEST_SIZE = 64 * 1024;

  // One read() into into, restarted after a signal; on failure reason_ says why.
  ssize_t Request(std::span<char> into);
  // The first read of a FIFO awaiting its writer: what Request returns (-1 with reason_
  // set when none came), or none when the writer is there without data yet.
  std::optional<ssize_t> RequestFromNewFifo(std::span<char> into);
  int fd_;
  int writer_wait_ms_ = 0;
  std::function<void()> before_read_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::string reason_;
};

}  // namespace dialogue
