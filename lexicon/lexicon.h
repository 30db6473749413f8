// The entries of a dictionary in memory, in the order its file gives them: each a phonetic
// form and a written form (CP437), and how many items of the file stand for it. A reader of
// the file's format fills it (dictionary_reader.h reads dico.txt); the rules, the index and
// the front ends read it through the accessors alone, so that an entry can gain fields
// without them changing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexicon {

class Lexicon {
 public:
  static constexpr std::size_t ENTRIES_LIMIT = UINT32_MAX;  // bytes of entries, items of one
  static constexpr std::size_t FORM_LIMIT = UINT16_MAX;     // bytes of one form

  std::size_t size() const { return entries_.size(); }
  std::string_view Phonetic(std::size_t i) const {
    return {text_.data() + entries_[i].at, entries_[i].phonetic_size};
  }
  std::string_view Written(std::size_t i) const {
    return {text_.data() + entries_[i].at + entries_[i].phonetic_size, entries_[i].written_size};
  }
  // The items of the file that stand for entry i: its own, and those of the items that
  // repeat it.
  std::size_t Items(std::size_t i) const { return entries_[i].items; }
  // Items before the first entry: the full-screen passes see the empty entry there.
  std::size_t leading_items() const { return leading_items_; }

  // Adds an entry of one item; false, adding nothing, when the lexicon is full
  // (ENTRIES_LIMIT bytes of entries) or a form is longer than FORM_LIMIT.
  bool Add(std::string_view phonetic, std::string_view written);
  // One more item for the entry added last (or, before the first, for the empty entry);
  // false, adding nothing, when it stands for ENTRIES_LIMIT items already.
  bool Repeat();
  // Room for the entries of a file of about bytes bytes, taken at once.
  void Reserve(std::size_t bytes);

 private:
  struct Stored {
    std::uint32_t at;  // in text_: the phonetic form, then the written form
    std::uint16_t phonetic_size;
    std::uint16_t written_size;
    std::uint32_t items;
  };
  std::string text_;
  std::vector<Stored> entries_;
  std::size_t leading_items_ = 0;
};

}  // namespace lexicon
