// A file's bytes for a reader, at most piece of them a fetch, so that a target can cut the
// reads anywhere a file's could be cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "input/block_source.h"

namespace fuzz {

class PieceSource : public input::BlockSource {
 public:
  PieceSource(const std::string& data, std::size_t piece) : rest_(data), piece_(piece) {}
  input::FetchResult Fetch(std::span<char> block) override {
    const std::size_t n = std::min({block.size(), rest_.size(), piece_});
    std::memcpy(block.data(), rest_.data(), n);
    rest_.remove_prefix(n);
    return {static_cast<int>(n)};
  }

 private:
  std::string_view rest_;
  std::size_t piece_;
};

}  // namespace fuzz
