// Another source's bytes handed on as they come, their lines counted on the way (for the
// messages that name the line where the data end) and their amount bounded. A thin layer
// under a BufferedSource, whose large requests it counts once each: counting the item
// reader's small blocks would cost more than reading them.
#pragma once

#include <cstddef>
#include <span>

#include "input/block_source.h"

namespace input {

class LineCountingSource : public BlockSource {
 public:
  // Fetches of inner fail with OVER_LIMIT once the data have passed limit bytes.
  LineCountingSource(BlockSource& inner, std::size_t limit) : inner_(inner), limit_(limit) {}

  FetchResult Fetch(std::span<char> block) override;

  // Line ends are LF, or a CR not followed by LF, in the data up to the first end-of-file
  // mark, where the data end.
  // The line the data end on, as an editor numbers lines.
  std::size_t LastLine() const;
  bool EndsWithLineEnd() const { return last_ == LF || last_ == CR; }
  bool mark_seen() const { return mark_seen_; }

 private:
  static constexpr char LF = '\n';
  static constexpr char CR = '\r';
  static constexpr char END_OF_FILE_MARK = '\x1A';

  void Count(const char* begin, const char* end);

  BlockSource& inner_;
  std::size_t limit_;
  std::size_t line_ends_ = 0;
  std::size_t data_bytes_ = 0;
  bool after_cr_ = false;
  bool mark_seen_ = false;
  bool any_ = false;
  char last_ = 0;
};

}  // namespace input
