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

constexpr int kBlank = 0x20;
constexpr int kTab = 0x09;
constexpr int kQuote = 0x22;
constexpr int kComma = 0x2C;
constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr int kEndOfFileMark = 0x1A;

bool IsTerminator(int c) { return c == kComma || c == kCr || c == kLf; }

// The first comma, CR, LF or end-of-file mark in [begin, end), or end: where a run of
// item bytes stops. This scan is most of the reader's own work on a dictionary line, so
// where SSE2 is at hand it looks at 16 bytes at a time; it may then read up to
// kScanSlack bytes past end, which the buffer's slack holds.
const char* FindStop(const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(kComma);
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i mark = _mm_set1_epi8(kEndOfFileMark);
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
  while (p != end && !IsTerminator(static_cast<unsigned char>(*p)) && *p != kEndOfFileMark) ++p;
  return p;
#endif
}

}  // namespace

void ItemReader::Start(Location location) { Fetch(location); }

void ItemReader::Fetch(Location location) {
  const int kept = valid_ - next_;
  std::memmove(buffer_.data() + kCarry - kept, buffer_.data() + next_, kept);
  next_ = kCarry - kept;
  valid_ = kCarry;
  const FetchResult got = source_.Fetch(std::span(buffer_).subspan(kCarry, kReadBlock));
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
  valid_ += std::min(got.count, kReadBlock);
}

int ItemReader::Peek(Location location) {
  while (next_ == valid_) {
    if (at_end_) return kEnd;
    Fetch(location);
  }
  const int c = static_cast<unsigned char>(buffer_[next_]);
  if (c == kEndOfFileMark) {
    // The data end here: nothing after the mark is ever delivered or fetched. Every byte
    // is looked at before it is consumed, so the mark is met here or stops a scan.
    valid_ = next_;
    at_end_ = true;
    return kEnd;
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
    if (begin != end && (*begin == kBlank || *begin == kQuote)) break;
    // A terminator right at the limit still ends the item, so the scan stops there and
    // the byte at the limit is looked at below.
    const char* const stop = FindStop(begin, end - begin > kItemLimit ? begin + kItemLimit : end);
    const std::ptrdiff_t left = end - stop;
    if (left >= 3 && stop[0] == kCr && stop[1] == kLf && stop[2] != kLf) {
      next_ = static_cast<int>(stop + 2 - buffer_.data());
      return {begin, stop};
    }
    // When the block ends inside the item or its CR LF, the rules need the next block
    // anyway: fetch it behind this one's rest (at most kCarry bytes) and look again.
    const bool unfinished =
        left == 0 || (stop[0] == kCr && (left == 1 || (left == 2 && stop[1] == kLf)));
    if (!unfinished || at_end_) break;
    Fetch(location);
  }
  scratch_.clear();
  int c = Peek(location);
  while (c == kBlank) {
    Take();
    c = Peek(location);
  }
  if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
  if (c == kQuote) {
    Take();
    ReadQuoted(location);
  } else {
    ReadUnquoted(location);
  }
  return scratch_;
}

void ItemReader::ReadQuoted(Location location) {
  for (;;) {
    // A quoted item that reaches the limit ends there; the rest, its closing quote
    // included, is left for the next read.
    if (static_cast<int>(scratch_.size()) == kItemLimit) return;
    const int c = Peek(location);
    if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
    Take();
    if (c == kQuote) break;
    scratch_.push_back(static_cast<char>(c));
  }
  int c = Peek(location);
  while (c == kBlank || c == kTab) {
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
    // item, so a line of exactly kItemLimit characters is one item.
    if (static_cast<int>(scratch_.size()) == kItemLimit) return;
    if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
    // c and the ordinary bytes after it in the block, up to the limit, are taken in one
    // run: byte by byte, the reader spent more time here than the host spends reading.
    const char* run = buffer_.data() + next_;
    const char* end =
        run + std::min(valid_ - next_, kItemLimit - static_cast<int>(scratch_.size()));
    const char* stop = FindStop(run + 1, end);
    scratch_.append(run, stop);
    next_ += static_cast<int>(stop - run);
  }
  ConsumeTerminator(location);
}

void ItemReader::ConsumeTerminator(Location location) {
  // The usual line end, CR LF with no LF after it, inside the block: no byte-wise rules.
  if (valid_ - next_ >= 3 && buffer_[next_] == kCr && buffer_[next_ + 1] == kLf &&
      buffer_[next_ + 2] != kLf) {
    next_ += 2;
    return;
  }
  const int first = Peek(location);
  Take();
  if (first == kComma) return;
  if (first == kLf) {
    // LF, then one CR or LF, then the LFs that follow.
    const int second = Peek(location);
    if (second != kCr && second != kLf) return;
    Take();
  }
  while (Peek(location) == kLf) Take();
}

}  // namespace console
