// The item rules and the block fetching behind them; see item_reader.h.
#include "console/files/item_reader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {
namespace {

constexpr int BLANK = 0x20;
constexpr int TAB = 0x09;
constexpr int QUOTE = 0x22;
constexpr int COMMA = 0x2C;
constexpr int CR = 0x0D;
constexpr int LF = 0x0A;
constexpr int END_OF_FILE_MARK = 0x1A;

bool IsTerminator(int c) { return c == COMMA || c == CR || c == LF; }

// The first comma, CR, LF or end-of-file mark in [begin, end), or end: where a run of
// item bytes stops. This scan is most of the reader's own work on a dictionary line, so
// where SSE2 is at hand it looks at 16 bytes at a time; it may then read up to
// SCAN_SLACK bytes past end, which the buffer's slack holds.
const char* FindStop(const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(COMMA);
  const __m128i cr = _mm_set1_epi8(CR);
  const __m128i lf = _mm_set1_epi8(LF);
  const __m128i mark = _mm_set1_epi8(END_OF_FILE_MARK);
  for (const char* p = begin; p < end; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, mark)));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops));
    // A stop found past end means none before it.
    if (found != 0) return std::min(p + std::countr_zero(found), end);
  }
  return end;
#else
  const char* p = begin;
  while (p != end && !IsTerminator(static_cast<unsigned char>(*p)) && *p != END_OF_FILE_MARK) ++p;
  return p;
#endif
}

}  // namespace

void ItemReader::Start(Location location) { Fetch(location); }

void ItemReader::Fetch(Location location) {
  const int kept = valid_ - next_;
  std::memmove(buffer_.data() + CARRY - kept, buffer_.data() + next_, kept);
  next_ = CARRY - kept;
  valid_ = CARRY;
  const FetchResult got = source_.Fetch(std::span(buffer_).subspan(CARRY, READ_BLOCK));
  if (got.error != 0) {
    // The request failed: nothing more can be read from this file.
    next_ = valid_;
    at_end_ = true;
    throw RunTimeError(got.error, location);
  }
  if (got.count <= 0) {
    at_end_ = true;
    return;
  }
  valid_ += std::min(got.count, READ_BLOCK);
}

int ItemReader::Peek(Location location) {
  while (next_ == valid_) {
    if (at_end_) return END;
    Fetch(location);
  }
  const int c = static_cast<unsigned char>(buffer_[next_]);
  if (c == END_OF_FILE_MARK) {
    // The data end here: nothing after the mark is ever delivered or fetched. Every byte
    // is looked at before it is consumed, so the mark is met here or stops a scan.
    valid_ = next_;
    at_end_ = true;
    return END;
  }
  return c;
}

std::string_view ItemReader::ReadItemView(Location location) {
  // The usual dictionary line: an unquoted item that starts at the next byte and ends in
  // CR LF, not followed by another LF. It is handed out as it stands in the buffer;
  // anything else follows the rules byte by byte into the scratch text.
  for (;;) {
    const char* const begin = buffer_.data() + next_;
    const char* const end = buffer_.data() + valid_;
    if (begin != end && (*begin == BLANK || *begin == QUOTE)) break;
    // A terminator right at the limit still ends the item, so the scan stops there and
    // the byte at the limit is looked at below.
    const char* const stop = FindStop(begin, end - begin > ITEM_LIMIT ? begin + ITEM_LIMIT : end);
    const std::ptrdiff_t left = end - stop;
    if (left >= 3 && stop[0] == CR && stop[1] == LF && stop[2] != LF) {
      next_ = static_cast<int>(stop + 2 - buffer_.data());
      return {begin, stop};
    }
    // When the block ends inside the item or its CR LF, the rules need the next block
    // anyway: fetch it behind this one's rest (at most CARRY bytes) and look again.
    const bool unfinished =
        left == 0 || (stop[0] == CR && (left == 1 || (left == 2 && stop[1] == LF)));
    if (!unfinished || at_end_) break;
    Fetch(location);
  }
  scratch_.clear();
  int c = Peek(location);
  while (c == BLANK) {
    Take();
    c = Peek(location);
  }
  if (c == END) throw RunTimeError(error::INPUT_PAST_END, location);
  if (c == QUOTE) {
    Take();
    ReadQuoted(location);
  } else {
    ReadUnquoted(location);
  }
  return scratch_;
}

bool ItemReader::AtEnd(Location location) {
  int c = Peek(location);
  while (c == BLANK) {
    Take();
    c = Peek(location);
  }
  return c == END;
}

void ItemReader::ReadQuoted(Location location) {
  for (;;) {
    // A quoted item that reaches the limit ends there; the rest, its closing quote
    // included, is left for the next read.
    if (static_cast<int>(scratch_.size()) == ITEM_LIMIT) return;
    const int c = Peek(location);
    if (c == END) throw RunTimeError(error::INPUT_PAST_END, location);
    Take();
    if (c == QUOTE) break;
    scratch_.push_back(static_cast<char>(c));
  }
  int c = Peek(location);
  while (c == BLANK || c == TAB) {
    Take();
    c = Peek(location);
  }
  if (IsTerminator(c)) ConsumeTerminator(location);
}

void ItemReader::ReadUnquoted(Location location) {
  for (;;) {
    const int c = Peek(location);
    if (IsTerminator(c)) break;
    // Split: the rest is the next item. A terminator right at the limit still ends this
    // item, so a line of exactly ITEM_LIMIT characters is one item.
    if (static_cast<int>(scratch_.size()) == ITEM_LIMIT) return;
    if (c == END) throw RunTimeError(error::INPUT_PAST_END, location);
    // c and the ordinary bytes after it in the block, up to the limit, are taken in one
    // run: byte by byte, the reader spent more time here than the host spends reading.
    const char* run = buffer_.data() + next_;
    const char* end =
        run + std::min(valid_ - next_, ITEM_LIMIT - static_cast<int>(scratch_.size()));
    const char* stop = FindStop(run + 1, end);
    scratch_.append(run, stop);
    next_ += static_cast<int>(stop - run);
  }
  ConsumeTerminator(location);
}

void ItemReader::ConsumeTerminator(Location location) {
  // The usual line end, CR LF with no LF after it, inside the block: no byte-wise rules.
  if (valid_ - next_ >= 3 && buffer_[next_] == CR && buffer_[next_ + 1] == LF &&
      buffer_[next_ + 2] != LF) {
    next_ += 2;
    return;
  }
  const int first = Peek(location);
  Take();
  if (first == COMMA) return;
  if (first == LF) {
    // LF, then one CR or LF, then the LFs that follow.
    const int second = Peek(location);
    if (second != CR && second != LF) return;
    Take();
  }
  while (Peek(location) == LF) Take();
}

}  // namespace console
