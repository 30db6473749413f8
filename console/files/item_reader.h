// The item rules of an input file: blanks skipped before an item, quoted and unquoted
// items, the ITEM_LIMIT split, the terminator rule and the end of the data (its last byte
// or the first 1Ah). Bytes come from a BlockSource one block at a time; the reader never
// asks for a block before it needs a byte, and never again once the end is reached.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"

namespace console {

// What one fetch delivered: count bytes (0 at the end of the data), or a run-time error
// number when the host refused.
struct FetchResult {
  int count = 0;
  int error = 0;
};

// Where an input file's bytes come from: one host request per call.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  virtual FetchResult Fetch(std::span<char> block) = 0;
};

class ItemReader {
 public:
  // source must outlive the reader. The room for the longest item is taken here, so that
  // reading never needs memory.
  explicit ItemReader(BlockSource& source) : source_(source) { scratch_.reserve(ITEM_LIMIT); }

  // Fetches the first block, as opening a file does.
  void Start(Location location);

  // The next item. Error 62 when the end comes before the item is complete; a fetch that
  // fails raises its own number. The view is valid until the next read: it shows the
  // fetched bytes themselves for the usual line, so that a pass over a file copies
  // nothing it does not keep.
  std::string_view ReadItemView(Location location);

  // True when nothing but blanks is left before the end of the data, so that no item
  // follows; the blanks are consumed, as the next read would skip them. For a reader that
  // takes every item of a file rather than a fixed number.
  bool AtEnd(Location location);

 private:
  static constexpr int END = -1;

  int Peek(Location location);    // next byte (0..255) or END, fetching when needed
  void Take() { ++next_; }        // consumes the byte Peek returned
  void Fetch(Location location);  // the next block, behind the bytes not yet consumed
  void ReadQuoted(Location location);
  void ReadUnquoted(Location location);
  void ConsumeTerminator(Location location);

  // Blocks are fetched to CARRY; the rest of the block before, when a usual line
  // straddles the two, is moved in front of it first. The slack past the block is never
  // fetched into: it lets a scan read whole 16-byte groups up to the block's end.
  static constexpr int CARRY = ITEM_LIMIT + 2;  // an item and its CR LF
  static constexpr int SCAN_SLACK = 15;
  BlockSource& source_;
  std::array<char, CARRY + READ_BLOCK + SCAN_SLACK> buffer_{};
  std::string scratch_;  // an item read by the rules byte by byte
  int valid_ = 0;        // buffer_[next_, valid_) are fetched and not yet consumed
  int next_ = 0;
  bool at_end_ = false;  // no block will be fetched again
};

}  // namespace console
