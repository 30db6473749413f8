// One dictionary item parsed into an entry: two characters skipped, the phonetic form up
// to the first "/" within SEPARATOR_SCAN_LIMIT positions, the written form taken whole
// after it. An item with no such "/" leaves the previous entry current.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "input/item_reader.h"
#include "lexicon/padded_views.h"

namespace lexicon {

// The entries of the dictionary the full-screen passes read, from its first line; the
// command line's lexicon takes every entry a file holds.
inline constexpr int ENTRY_COUNT = 70646;
inline constexpr int SEPARATOR_SCAN_LIMIT = 100;

struct Entry {
  std::string phonetic;
  std::string written;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Index in item of the separating "/", if one stands at item positions 3 to 102.
std::optional<std::size_t> FindSeparator(std::string_view item);

// The same for an item followed by at least ItemReader::VIEW_PADDING readable bytes, as
// the item reader's views are: the "/" of a short item is found in one look at 32 bytes.
// NO_SEPARATOR when there is none (a plain index, which the pass loops keep in a register
// where an optional would go through memory).
inline constexpr std::size_t NO_SEPARATOR = std::string_view::npos;
inline std::size_t FindSeparatorPadded(std::string_view item) {
  static_assert(input::ItemReader::VIEW_PADDING >= 2 * LOOK_BYTES);
  const unsigned slashes =
      BytesEqualTo(item.data(), '/') | BytesEqualTo(item.data() + LOOK_BYTES, '/') << LOOK_BYTES;
  // Neither the two skipped characters count nor the bytes past the item.
  const unsigned counted = slashes & FirstBits(std::min<std::size_t>(item.size(), 32)) & ~3u;
  if (counted != 0) return static_cast<std::size_t>(std::countr_zero(counted));
  if (item.size() <= 32) return NO_SEPARATOR;
  return FindSeparator(item).value_or(NO_SEPARATOR);
}

// The current entry of the passes, kept without copying its forms apart: the last item
// that had a separator is held whole and the forms are read off it. Two empty texts until
// then.
class CurrentEntry {
 public:
  // Parses item, of at most ITEM_LIMIT bytes as the reader delivers; when it has a
  // separator, a copy of it becomes the current entry, so the entry outlives the reader's
  // view of the item.
  void Take(std::string_view item) {
    const std::size_t slash = FindSeparator(item).value_or(NO_SEPARATOR);
    if (slash == NO_SEPARATOR) return;
    std::memcpy(text_.data(), item.data(), item.size());
    Held(item.size(), slash);
  }
  // The same for an item padded as the item reader's views are, its separator found
  // already (FindSeparatorPadded).
  void HoldPadded(std::string_view item, std::size_t slash) {
    if (slash == NO_SEPARATOR) return;
    // A short item is copied as one fixed-size piece, its padding with it: a few vector
    // moves, where a copy of its own length would cost more than the rest of the step.
    if (item.size() <= SHORT_COPY) {
      std::memcpy(text_.data(), item.data(), SHORT_COPY);
    } else {
      std::memcpy(text_.data(), item.data(), item.size());
    }
    Held(item.size(), slash);
  }

  // The forms are followed by at least LOOK_BYTES readable bytes.
  std::string_view phonetic() const {
    return slash_ == NO_SEPARATOR ? std::string_view()
                                  : std::string_view(text_.data() + 2, slash_ - 2);
  }
  std::string_view written() const {
    return slash_ == NO_SEPARATOR ? std::string_view()
                                  : std::string_view(text_.data() + slash_ + 1, size_ - slash_ - 1);
  }
  Entry ToEntry() const { return {std::string(phonetic()), std::string(written())}; }

 private:
  void Held(std::size_t size, std::size_t slash) {
    size_ = size;
    slash_ = slash;
  }

  static constexpr std::size_t SHORT_COPY = input::ItemReader::VIEW_PADDING;
  // Room for the longest item and a look past its end.
  std::array<char, input::ITEM_LIMIT + SHORT_COPY> text_{};
  std::size_t size_ = 0;
  std::size_t slash_ = NO_SEPARATOR;  // none until an item with a separator is held
};

}  // namespace lexicon
