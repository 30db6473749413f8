// One dictionary item parsed into an entry: two characters skipped, the phonetic form up
// to the first "/" within SEPARATOR_SCAN_LIMIT positions, the written form taken whole
// after it. An item with no such "/" leaves the previous entry current.
#pragma once

#include <cstddef>
#include <optional>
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

// Index in item of the separating "/", if one stands at item positions 3 to 102.
std::optional<std::size_t> FindSeparator(std::string_view item);

// The current entry of the passes, kept without copying its forms apart: the last item
// that had a separator is held whole and the forms are read off it. Two empty texts until
// then.
class CurrentEntry {
 public:
  // Parses item; when it has a separator, a copy of it becomes the current entry, so the
  // entry outlives the reader's view of the item.
  void Take(std::string_view item);

  std::string_view phonetic() const {
    return held_ ? std::string_view(text_).substr(2, slash_ - 2) : std::string_view();
  }
  std::string_view written() const {
    return held_ ? std::string_view(text_).substr(slash_ + 1) : std::string_view();
  }
  Entry ToEntry() const { return {std::string(phonetic()), std::string(written())}; }

 private:
  std::string text_;
  std::size_t slash_ = 0;
  bool held_ = false;
};

}  // namespace dialogue
