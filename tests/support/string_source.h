// Blocks for an item reader from bytes held in memory, at most piece bytes a fetch, so
// that a test can cut the bytes where a file's reads would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "input/block_source.h"

namespace e2e {

class StringSource : public input::BlockSource {
 public:
  explicit StringSource(std::string contents,
                        std::size_t piece = std::numeric_limits<std::size_t>::max())
      : contents_(std::move(contents)), piece_(piece) {}
  input::FetchResult Fetch(std::span<char> block) override {
    const std::size_t count = std::min({block.size(), contents_.size() - offset_, piece_});
    std::memcpy(block.data(), contents_.data() + offset_, count);
    offset_ += count;
    return {static_cast<int>(count)};
  }

 private:
  std::string contents_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

}  // namespace e2e
