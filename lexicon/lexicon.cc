/*
 * Keeps the texts of all entries back to back in one string, with a fixed-size record per entry
 * for its offset and lengths. Add makes its checks before its first change, so a refused entry
 * leaves nothing behind.
 */
#include "lexicon/lexicon.h"

#include <cmath>

namespace lexicon {

bool IsWordClass(std::string_view code) {
  return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

bool Lexicon::Add(const EntryFields& fields) {
  const std::size_t phonetic = fields.phonetic.size();
  const std::size_t written = fields.written.size();
  const std::size_t lemma = fields.lemma.size();
  if (phonetic > FORM_LIMIT || written > FORM_LIMIT || lemma > FORM_LIMIT) return false;
  // Bounding the total keeps the 32-bit offset taken below from being cut short.
  if (text_.size() + phonetic + written + lemma > ENTRIES_LIMIT) return false;
  Stored stored{static_cast<std::uint32_t>(text_.size()),
                static_cast<std::uint16_t>(phonetic),
                static_cast<std::uint16_t>(written),
                static_cast<std::uint16_t>(lemma),
                {0, 0},
                -1.0F,
                1,
                fields.frequency_source,
                fields.reading_source};
  if (IsWordClass(fields.word_class)) {
    stored.word_class[0] = fields.word_class[0];
    stored.word_class[1] = fields.word_class[1];
  }
  // Otherwise the -1 set above stays, which PerMillion reads as none; 0 is kept as a frequency.
  if (fields.per_million && std::isfinite(*fields.per_million) && *fields.per_million >= 0) {
    stored.per_million = *fields.per_million;
  }
  entries_.push_back(stored);
  // The accessors rely on this order: at offset 10 with sizes 3 and 5, the lemma starts at 18.
  text_ += fields.phonetic;
  text_ += fields.written;
  text_ += fields.lemma;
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

void Lexicon::Reserve(std::size_t entries, std::size_t text_bytes) {
  text_.reserve(text_bytes);
  entries_.reserve(entries);
}

}  // namespace lexicon
