#include "lexicon/lexicon.h"

namespace lexicon {

bool Lexicon::Add(std::string_view phonetic, std::string_view written) {
  if (phonetic.size() > FORM_LIMIT || written.size() > FORM_LIMIT) return false;
  if (text_.size() + phonetic.size() + written.size() > ENTRIES_LIMIT) return false;
  entries_.push_back({static_cast<std::uint32_t>(text_.size()),
                      static_cast<std::uint16_t>(phonetic.size()),
                      static_cast<std::uint16_t>(written.size()), 1});
  text_ += phonetic;
  text_ += written;
  return true;
}

bool Lexicon::Repeat() {
  if (entries_.empty()) {
    ++leading_items_;
    return true;
  }
  if (entries_.back().items == ENTRIES_LIMIT) return false;
  ++entries_.back().items;
  return true;
}

void Lexicon::Reserve(std::size_t bytes) {
  // A line of the shipped dictionary is about 20 bytes: two of them skipped, a "/" and
  // the two of the line end not kept.
  constexpr std::size_t LINE_BYTES = 16;
  text_.reserve(bytes);
  entries_.reserve(bytes / LINE_BYTES);
}

}  // namespace lexicon
