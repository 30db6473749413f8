// The whole dictionary in memory, for the command-line mode: every item of the file read
// by the item rules and parsed by the entry rules of the full-screen passes, as many as
// the file holds. An item without a separator stands for the entry before it once more
// (as in the full-screen listing, where it repeats that entry), or for the empty entry
// when no entry came before it; it adds no entry of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console {
class BlockSource;
}

namespace dialogue {

// A dictionary that cannot be read: what() is the message, starting with the file's name.
class DictionaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Lexicon {
 public:
  std::size_t size() const { return entries_.size(); }
  std::string_view Phonetic(std::size_t i) const {
    return {text_.data() + entries_[i].at, entries_[i].phonetic_size};
  }
  std::string_view Written(std::size_t i) const {
    return {text_.data() + entries_[i].at + entries_[i].phonetic_size + 1,
            entries_[i].written_size};
  }
  // The items of the file that stand for entry i: itself and those without a separator
  // right after it.
  std::size_t Items(std::size_t i) const { return entries_[i].items; }
  // Items before the first entry: the full-screen passes see the empty entry there.
  std::size_t leading_items() const { return leading_items_; }

  // Adds one item as the entry rules parse it; false, adding nothing, when the lexicon
  // is full (ENTRIES_LIMIT bytes of entries, or as many items for one entry).
  bool TakeItem(std::string_view item);
  // Room for the entries of a file of about bytes bytes, taken at once.
  void Reserve(std::size_t bytes);

  static constexpr std::size_t ENTRIES_LIMIT = UINT32_MAX;

 private:
  struct Stored {
    std::uint32_t at;  // in text_: the phonetic form, "/", the written form
    std::uint8_t phonetic_size;
    std::uint8_t written_size;
    std::uint32_t items;
  };
  std::string text_;
  std::vector<Stored> entries_;
  std::size_t leading_items_ = 0;
};

// The most data a dictionary may hold (the bytes before its end), so that an endless
// stream ends and memory stays bounded: about 50 times the shipped dictionary.
inline constexpr std::size_t DICTIONARY_LIMIT = std::size_t{64} << 20;

// Every item of source, to its end; name is the file's name for messages. Throws
// DictionaryError when reading fails (naming the line where the data ended inside an
// item), when the data pass DICTIONARY_LIMIT, or when the file holds no entry.
Lexicon ReadLexicon(console::BlockSource& source, std::string_view name);

// The same from the file at path, opened as named. A FIFO is waited for up to two
// seconds for its writer (as the full-screen program waits); a character device, which
// may never end, is refused. Throws DictionaryError.
Lexicon LoadLexicon(const std::string& path);

}  // namespace dialogue
