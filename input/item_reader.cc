// The item rules and the block fetching behind them; see item_reader.h.
#include "input/item_reader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace input {
namespace {
constexpr int TAB = 0x09;
}  // namespace

bool ItemReader::IsTerminator(int c) { return c == COMMA || c == CR || c == LF; }

void ItemReader::EndInsideItem() { throw ReadError({ReadFailure::What::END_INSIDE_ITEM}); }

// For the items the inline look does not take: 16 bytes at a time, reading up to 15
// bytes past end, which the buffer's slack holds.
const char* ItemReader::FindStop(const char* begin, const char* end) {
  for (const char* p = begin; p < end; p += 16) {
    const unsigned found = StopBits(p);
    // A stop found past end means none before it.
    if (found != 0) return std::min(p + std::countr_zero(found), end);
  }
  return end;
}

void ItemReader::Start() { Fetch(); }

void ItemReader::Fetch() {
  const int kept = valid_ - next_;
  if (kept <= SCAN_SLACK) {
    // The usual rest, a piece of one line, is moved as the fixed size of the slack (what
    // lies past it is fetched over or never delivered), and its stop bits with it: bytes
    // just stored are slow to load back in other pieces, and a copy of a size known only
    // now costs more than the rest of the fetch.
    static_assert(SCAN_SLACK <= 32);
    const std::uint64_t bits = StopBitsFrom(next_) & ((std::uint64_t{1} << kept) - 1);
    std::array<char, SCAN_SLACK> rest;
    std::memcpy(rest.data(), buffer_.data() + next_, SCAN_SLACK);
    std::memcpy(buffer_.data() + CARRY - kept, rest.data(), SCAN_SLACK);
    stop_index_[CARRY / 64 - 1] = bits << (63 - kept) << 1;  // ending at bit CARRY - 1
  } else {
    std::memmove(buffer_.data() + CARRY - kept, buffer_.data() + next_, kept);
    for (int word = (CARRY - kept) / 64; word < CARRY / 64; ++word) {
      stop_index_[word] = StopWord(buffer_.data() + word * 64);
    }
  }
  next_ = CARRY - kept;
  valid_ = CARRY;
  const FetchResult got = source_.Fetch(std::span(buffer_).subspan(CARRY, READ_BLOCK));
  if (got.failure) {
    // The request failed: nothing more can be read from this file.
    next_ = valid_;
    at_end_ = true;
    throw ReadError(got.failure);
  }
  if (got.count <= 0) {
    at_end_ = true;
  } else {
    valid_ += std::min(got.count, READ_BLOCK);
  }
  // The whole block, in words of 64 bytes: what a short block leaves past its end is
  // never delivered.
  IndexBlock(buffer_.data() + CARRY, stop_index_.data() + CARRY / 64);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// The stop bits of 64 bytes, 32 at a time where the processor has AVX2: comma (2Ch), CR
// (0Dh), LF (0Ah) and the end-of-file mark (1Ah), as StopBits finds them.
__attribute__((target("avx2"))) std::uint32_t StopBitsWide(const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i stops = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x2C)),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x0D))),
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x0A)),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1A))));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(stops));
}

__attribute__((target("avx2"))) std::uint64_t StopWordWide(const char* p) {
  return StopBitsWide(p) | std::uint64_t{StopBitsWide(p + 32)} << 32;
}

__attribute__((target("avx2"))) void IndexBlockWide(const char* block, std::uint64_t* words) {
  for (int word = 0; word < READ_BLOCK / 64; ++word) words[word] = StopWordWide(block + word * 64);
}

// Asked once; the processor's features are set up first, whatever the order in which
// static values are made.
const bool HAS_AVX2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

}  // namespace
#endif

void ItemReader::IndexBlock(const char* block, std::uint64_t* words) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (HAS_AVX2) {
    IndexBlockWide(block, words);
    return;
  }
#endif
  for (int word = 0; word < READ_BLOCK / 64; ++word) words[word] = StopWord(block + word * 64);
}

int ItemReader::Peek() {
  while (next_ == valid_) {
    if (at_end_) return END;
    Fetch();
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

std::string_view ItemReader::ReadOtherItem() {
  // The usual dictionary line that the inline look did not take (a long one, one that
  // straddles two blocks, or all of them without SSE2) is still handed out as it stands
  // in the buffer; anything else follows the rules byte by byte into the scratch item.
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
    Fetch();
  }
  scratch_size_ = 0;
  int c = Peek();
  while (c == BLANK) {
    Take();
    c = Peek();
  }
  if (c == END) EndInsideItem();
  if (c == QUOTE) {
    Take();
    ReadQuoted();
  } else {
    ReadUnquoted();
  }
  return {scratch_.data(), static_cast<std::size_t>(scratch_size_)};
}

bool ItemReader::AtEnd() {
  int c = Peek();
  while (c == BLANK) {
    Take();
    c = Peek();
  }
  return c == END;
}

void ItemReader::ReadQuoted() {
  for (;;) {
    // A quoted item that reaches the limit ends there; the rest, its closing quote
    // included, is left for the next read.
    if (kept() == ITEM_LIMIT) return;
    const int c = Peek();
    if (c == END) EndInsideItem();
    Take();
    if (c == QUOTE) break;
    scratch_[scratch_size_++] = static_cast<char>(c);
  }
  int c = Peek();
  while (c == BLANK || c == TAB) {
    Take();
    c = Peek();
  }
  if (IsTerminator(c)) ConsumeTerminator();
}

void ItemReader::ReadUnquoted() {
  for (;;) {
    const int c = Peek();
    if (IsTerminator(c)) break;
    // Split: the rest is the next item. A terminator right at the limit still ends this
    // item, so a line of exactly ITEM_LIMIT characters is one item.
    if (kept() == ITEM_LIMIT) return;
    if (c == END) EndInsideItem();
    // c and the ordinary bytes after it in the block, up to the limit, are taken in one
    // run: byte by byte, the reader spent more time here than the host spends reading.
    const char* run = buffer_.data() + next_;
    const char* end = run + std::min(valid_ - next_, ITEM_LIMIT - kept());
    const char* stop = FindStop(run + 1, end);
    Keep(run, stop);
    next_ += static_cast<int>(stop - run);
  }
  ConsumeTerminator();
}

void ItemReader::Keep(const char* first, const char* last) {
  std::copy(first, last, scratch_.data() + scratch_size_);
  scratch_size_ += static_cast<int>(last - first);
}

void ItemReader::ConsumeTerminator() {
  // The usual line end, CR LF with no LF after it, inside the block: no byte-wise rules.
  if (valid_ - next_ >= 3 && buffer_[next_] == CR && buffer_[next_ + 1] == LF &&
      buffer_[next_ + 2] != LF) {
    next_ += 2;
    return;
  }
  const int first = Peek();
  Take();
  if (first == COMMA) return;
  if (first == LF) {
    // LF, then one CR or LF, then the LFs that follow.
    const int second = Peek();
    if (second != CR && second != LF) return;
    Take();
  }
  while (Peek() == LF) Take();
}

}  // namespace input
