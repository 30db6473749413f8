// Another source's bytes asked for in large requests: handed out in blocks of any size, so
// that a reader with small blocks (the item reader's) costs no host request per block, or
// looked at where they lie, for a reader that finds its own ends in them (lines).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "input/block_source.h"

namespace input {

class BufferedSource : public BlockSource {
 public:
  static constexpr std::size_t REQUEST_SIZE = 64 * 1024;

  // inner must outlive this source.
  explicit BufferedSource(BlockSource& inner) : inner_(inner) {}

  // A block as large as a request is read straight into: buffering it would only copy.
  FetchResult Fetch(std::span<char> block) override;

  // The bytes fetched and not yet handed out; when none are left, the next request's are
  // fetched first. Empty at the end of the data; a failed request is thrown as a ReadError.
  std::string_view Available();
  // Hands out the first n of the bytes Available showed.
  void Consume(std::size_t n) { next_ += n; }

 private:
  // The next request into the buffer, once the bytes before are all handed out.
  FetchResult Refill();

  BlockSource& inner_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // the inner source reported the end: it is asked no more
};

}  // namespace input
