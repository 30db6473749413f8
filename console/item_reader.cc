// The item rules and the block fetching behind them; see item_reader.h.
#include "console/item_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace console {
namespace {

constexpr int kBlank = 0x20;
constexpr int kTab = 0x09;
constexpr int kQuote = 0x22;
constexpr int kComma = 0x2C;
constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr char kEndOfFileMark = 0x1A;

bool IsTerminator(int c) { return c == kComma || c == kCr || c == kLf; }

// The first comma, CR or LF in [begin, end), or end. Eight bytes at a time where the byte
// order allows: this scan is most of the reader's own work on a dictionary line.
const char* FindTerminator(const char* begin, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  // The high bit of each byte of x that is zero, and of no other (no carry between bytes).
  const auto zero_bytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
  const char* p = begin;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t found = zero_bytes(word ^ (kOnes * kComma)) |
                                  zero_bytes(word ^ (kOnes * kCr)) |
                                  zero_bytes(word ^ (kOnes * kLf));
      if (found != 0) return p + std::countr_zero(found) / 8;
    }
  }
  while (p != end && !IsTerminator(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

void ItemReader::Start(Location location) { Fetch(location); }

void ItemReader::Fetch(Location location) {
  next_ = 0;
  valid_ = 0;
  const FetchResult got = source_.Fetch(block_);
  if (got.error != 0) {
    // The request failed: nothing more can be read from this file.
    at_end_ = true;
    throw RunTimeError(got.error, location);
  }
  if (got.count <= 0) {
    at_end_ = true;
    return;
  }
  valid_ = std::min(got.count, READ_BLOCK);
  // The end-of-file mark ends the data; nothing after it is ever delivered or fetched.
  const void* mark = std::memchr(block_.data(), kEndOfFileMark, static_cast<std::size_t>(valid_));
  if (mark != nullptr) {
    valid_ = static_cast<int>(static_cast<const char*>(mark) - block_.data());
    at_end_ = true;
  }
}

int ItemReader::Peek(Location location) {
  while (next_ == valid_) {
    if (at_end_) return kEnd;
    Fetch(location);
  }
  return static_cast<unsigned char>(block_[next_]);
}

std::string ItemReader::ReadItem(Location location) {
  std::string item;
  ReadItem(item, location);
  return item;
}

void ItemReader::ReadItem(std::string& item, Location location) {
  item.clear();
  int c = Peek(location);
  while (c == kBlank) {
    Take();
    c = Peek(location);
  }
  if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
  if (c == kQuote) {
    Take();
    ReadQuoted(item, location);
    return;
  }
  ReadUnquoted(item, location);
}

void ItemReader::ReadQuoted(std::string& item, Location location) {
  for (;;) {
    // A quoted item that reaches the limit ends there; the rest, its closing quote
    // included, is left for the next read.
    if (static_cast<int>(item.size()) == ITEM_LIMIT) return;
    const int c = Peek(location);
    if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
    Take();
    if (c == kQuote) break;
    item.push_back(static_cast<char>(c));
  }
  int c = Peek(location);
  while (c == kBlank || c == kTab) {
    Take();
    c = Peek(location);
  }
  if (IsTerminator(c)) ConsumeTerminator(location);
}

void ItemReader::ReadUnquoted(std::string& item, Location location) {
  for (;;) {
    const int c = Peek(location);
    if (IsTerminator(c)) break;
    // Split: the rest is the next item. A terminator right at the limit still ends this
    // item, so a line of exactly ITEM_LIMIT characters is one item.
    if (static_cast<int>(item.size()) == ITEM_LIMIT) return;
    if (c == kEnd) throw RunTimeError(error::kInputPastEnd, location);
    // c and the ordinary bytes after it in the block, up to the limit, are taken in one
    // run: byte by byte, the reader spent more time here than the host spends reading.
    const char* run = block_.data() + next_;
    const char* end = run + std::min(valid_ - next_, ITEM_LIMIT - static_cast<int>(item.size()));
    const char* stop = FindTerminator(run + 1, end);
    item.append(run, stop);
    next_ += static_cast<int>(stop - run);
  }
  ConsumeTerminator(location);
}

void ItemReader::ConsumeTerminator(Location location) {
  // The usual line end, CR LF with no LF after it, inside the block: no byte-wise rules.
  if (valid_ - next_ >= 3 && block_[next_] == kCr && block_[next_ + 1] == kLf &&
      block_[next_ + 2] != kLf) {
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
