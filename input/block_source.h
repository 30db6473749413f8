// Where an input file's bytes come from, one block per request, and how reading them
// fails: what failed and the host's errno, which each front end puts in its own terms (the
// full-screen program as run-time error numbers, the command line as messages).
#pragma once

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>
#include <string_view>

namespace input {

struct ReadFailure {
  enum class What {
    NONE,
    HOST,             // the host refused a read; error is its errno
    NO_WRITER,        // a FIFO that no writer opened within the wait
    OVER_LIMIT,       // more data than the reader was bounded to
    END_INSIDE_ITEM,  // the data ended before the item being read was complete
  };
  What what = What::NONE;
  int error = 0;

  explicit operator bool() const { return what != What::NONE; }
  friend bool operator==(const ReadFailure&, const ReadFailure&) = default;
};

// What one fetch delivered: count bytes (0 at the end of the data), or a failure.
struct FetchResult {
  int count = 0;
  ReadFailure failure = {};
};

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  virtual FetchResult Fetch(std::span<char> block) = 0;
};

// Blocks from bytes held in memory, as a file's reads would deliver them.
class MemoryBlockSource : public BlockSource {
 public:
  explicit MemoryBlockSource(std::string_view bytes) : rest_(bytes) {}
  FetchResult Fetch(std::span<char> block) override {
    const std::size_t count = std::min(block.size(), rest_.size());
    std::memcpy(block.data(), rest_.data(), count);
    rest_.remove_prefix(count);
    return {static_cast<int>(count)};
  }

 private:
  std::string_view rest_;
};

// How the readers built on a source (items, lines) leave when reading fails.
class ReadError : public std::exception {
 public:
  explicit ReadError(ReadFailure failure) : failure_(failure) {}
  const ReadFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return "reading failed"; }

 private:
  ReadFailure failure_;
};

}  // namespace input
