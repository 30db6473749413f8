// One dictionary item parsed into an entry: two characters skipped, the phonetic form up
// to the first "/" within SEPARATOR_SCAN_LIMIT positions, the written form taken whole
// after it. An item with no such "/" leaves the previous entry current.
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

inline constexpr int ENTRY_COUNT = 70646;
inline constexpr int SEPARATOR_SCAN_LIMIT = 100;

struct Entry {
  std::string phonetic;
  std::string written;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Updates current from item; current carries over when the item has no separator.
void ParseItem(std::string_view item, Entry& current);

}  // namespace dialogue
