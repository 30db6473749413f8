// The item rules of an input file: blanks skipped before an item, quoted and unquoted
// items, the ITEM_LIMIT split, the terminator rule and the end of the data (its last byte
// or the first 1Ah). Bytes come from a BlockSource one block at a time; the reader never
// asks for a block before it needs a byte, and never again once the end is reached. Both
// the full-screen passes and the command line's lexicon read the dictionary through it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/block_source.h"

namespace input {

inline constexpr int ITEM_LIMIT = 255;  // most characters in one item
inline constexpr int READ_BLOCK = 128;  // bytes asked of the source per fetch

class ItemReader {
 public:
  // Every view ReadItemView hands out is followed by at least VIEW_PADDING bytes of the
  // reader's own memory, readable but of no meaning, so that a caller may look at whole
  // 32-byte groups from the start of a short item.
  static constexpr int VIEW_PADDING = 32;

  // source must outlive the reader. The room for the longest item is part of the reader,
  // so that reading never needs memory.
  explicit ItemReader(BlockSource& source) : source_(source) {}

  // Fetches the first block, as opening a file does. Every read throws a ReadError when a
  // fetch fails (with the fetch's failure) or the data end inside an item.
  void Start();

  // The next count items handed to visit(item) in file order, each as ReadItemView would
  // return it, until visit returns false; returns how many were handed. The loop a pass
  // over a file runs: the position is kept in a register from item to item, so that where
  // the next item starts waits for nothing but the stop index. visit must not read from
  // this reader.
  template <class Visit>
  int ReadItems(int count, Visit&& visit) {
    unsigned next = static_cast<unsigned>(next_);
    int handed = 0;
    while (handed < count) {
      // The usual dictionary line, inline: an unquoted item that starts at the next byte
      // and ends in CR LF within LOOK bytes, not followed by another LF (a comma or 1Ah
      // before the CR stops the look there). When the block ends inside such a line, the
      // rules need the next block anyway: it is fetched behind this block's rest and the
      // line looked at again.
      const char* const begin = buffer_.data() + next;
      const int available = valid_ - static_cast<int>(next);
      const int end = NextStop(next);
      std::string_view item;
      if (end + 3 <= available && begin[end] == CR && begin[end + 1] == LF &&
          begin[end + 2] != LF && begin[0] != BLANK && begin[0] != QUOTE) {
        next += static_cast<unsigned>(end) + 2;
        next_ = static_cast<int>(next);
        item = {begin, static_cast<std::size_t>(end)};
      } else if (end + 3 > available && EndsInsideLine(begin, available, end)) {
        next_ = static_cast<int>(next);
        Fetch();
        next = static_cast<unsigned>(next_);
        continue;
      } else {
        next_ = static_cast<int>(next);
        item = ReadOtherItem();
        next = static_cast<unsigned>(next_);
      }
      ++handed;
      if (!visit(item)) break;
    }
    return handed;
  }

  // The next item. The view is valid until the next read: it shows the
  // fetched bytes themselves for the usual line, so that a pass over a file copies
  // nothing it does not keep.
  std::string_view ReadItemView() {
    std::string_view item;
    ReadItems(1, [&item](std::string_view read) {
      item = read;
      return true;
    });
    return item;
  }

  // True when nothing but blanks is left before the end of the data, so that no item
  // follows; the blanks are consumed, as the next read would skip them. For a reader that
  // takes every item of a file rather than a fixed number.
  bool AtEnd();

 private:
  static constexpr int END = -1;
  static constexpr char BLANK = 0x20;
  static constexpr char QUOTE = 0x22;
  static constexpr char COMMA = 0x2C;
  static constexpr char CR = 0x0D;
  static constexpr char LF = 0x0A;
  static constexpr char END_OF_FILE_MARK = 0x1A;

  // How far the inline look sees from an item's start: the bits a 64-bit load of the stop
  // index holds from any position on.
  static constexpr int LOOK = 56;

  // Bit k set where the k-th of the 16 bytes at p is a comma, CR, LF or end-of-file mark.
  static unsigned StopBits(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(COMMA)),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(CR))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(LF)),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(END_OF_FILE_MARK))));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
#else
    unsigned bits = 0;
    for (int k = 0; k < 16; ++k) {
      const char c = p[k];
      bits |= static_cast<unsigned>(c == COMMA || c == CR || c == LF || c == END_OF_FILE_MARK) << k;
    }
    return bits;
#endif
  }

  // The offset from position of the first stop byte at or after it, LOOK when there is
  // none within LOOK bytes; stops past the fetched bytes may show. Found in the index, so
  // that where the next item starts does not wait for its bytes to be compared.
  int NextStop(unsigned position) const {
    return std::countr_zero(StopBitsFrom(position) | std::uint64_t{1} << LOOK);
  }
  // The index from position on: bit k for buffer_[position + k], k below LOOK at least.
  std::uint64_t StopBitsFrom(unsigned position) const {
    std::uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const char*>(stop_index_.data()) + position / 8, 8);
    return bits >> position % 8;
  }

  // Whether the block's rest, all within LOOK bytes and with its first stop at end, is
  // the start of an unquoted item that the block does not finish, or nothing at all.
  bool EndsInsideLine(const char* begin, int available, int end) const {
    if (at_end_ || available >= LOOK) return false;
    if (available > 0 && (begin[0] == BLANK || begin[0] == QUOTE)) return false;
    if (end >= available) return true;
    return begin[end] == CR && (end == available - 1 || begin[end + 1] == LF);
  }
  static bool IsTerminator(int c);
  // The first comma, CR, LF or end-of-file mark in [begin, end), or end: where a run of
  // item bytes stops.
  static const char* FindStop(const char* begin, const char* end);
  std::string_view ReadOtherItem();  // every item but the inline one
  int Peek();                        // next byte (0..255) or END, fetching when needed
  void Take() { ++next_; }           // consumes the byte Peek returned
  void Fetch();                      // the next block, behind the bytes not yet consumed
  void ReadQuoted();
  void ReadUnquoted();
  void ConsumeTerminator();
  // Throws the ReadError of data that end inside an item.
  [[noreturn]] static void EndInsideItem();
  void Keep(const char* first, const char* last);  // appended to the scratch item
  int kept() const { return scratch_size_; }

  // Blocks are fetched to CARRY; the rest of the block before, when a usual line
  // straddles the two, is moved in front of it first. The slack past the block is never
  // fetched into: it lets a scan read 32 bytes from anywhere up to the block's end, and
  // it is the padding behind the views. CARRY holds an item and its CR LF, rounded up to
  // a 64-byte line, so that each block lands in whole cache lines and index groups.
  static constexpr int CARRY = 320;
  static_assert(CARRY >= ITEM_LIMIT + 2 && CARRY % 64 == 0 && READ_BLOCK % 64 == 0);
  static constexpr int SCAN_SLACK = VIEW_PADDING;
  static constexpr int BUFFER_SIZE = CARRY + READ_BLOCK + SCAN_SLACK;
  BlockSource& source_;
  alignas(16) std::array<char, BUFFER_SIZE> buffer_{};
  // Bit k of the index is set where buffer_[k] is a stop byte, from next_ to the end of
  // the last block fetched (made at every fetch); a word more so that a 64-bit load at
  // any position's byte stays inside.
  std::array<std::uint64_t, BUFFER_SIZE / 64 + 2> stop_index_{};
  // The stop bits of the 64 bytes at p.
  // The stop bits of the READ_BLOCK bytes at block, word by word.
  static void IndexBlock(const char* block, std::uint64_t* words);
  static std::uint64_t StopWord(const char* p) {
    return StopBits(p) | StopBits(p + 16) << 16 | std::uint64_t{StopBits(p + 32)} << 32 |
           std::uint64_t{StopBits(p + 48)} << 48;
  }
  std::array<char, ITEM_LIMIT + VIEW_PADDING> scratch_{};  // an item read byte by byte
  int scratch_size_ = 0;
  int valid_ = 0;        // buffer_[next_, valid_) are fetched and not yet consumed
  int next_ = 0;
  bool at_end_ = false;  // no block will be fetched again
};

}  // namespace input
