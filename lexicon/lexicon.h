// The entries of a dictionary in memory, in the order its file gives them: each a phonetic
// form and a written form, what the file says of the word besides (its class, how common it
// is and by whose count, where its reading came from, its lemma), and how many items of the
// file stand for it. A reader of the file's format fills it (dictionary_reader.h reads both
// dico.txt and the lexicon table); the rules, the index and the front ends read it through
// the accessors alone, so that an entry can gain fields without them changing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexicon {

// The bytes of the written forms and lemmas: dico.txt's are CP437, the lexicon table's
// UTF-8. Phonetic forms are the same code in both.
enum class TextEncoding : std::uint8_t { CP437, UTF8 };

// Which count gave an entry its frequency. NONE: the file gives it none (every dico.txt
// entry).
enum class FrequencySource : std::uint8_t {
  NONE,
  SUBTITLES,  // the subtitles' rank list
  WIKIPEDIA,  // the Wikipedia rank list
  BOTH,       // both rank lists
  LITTRE,     // the Littré's word counts
  ESTIMATED,  // from its lemma's frequency and the share of its inflection
  FLOOR,      // no source reaches it: the lowest frequency given
};

// Where an entry's reading came from. NONE: the file does not say (every dico.txt entry).
enum class ReadingSource : std::uint8_t {
  NONE,
  CHECKED,      // read by people (Wiktionary)
  DERIVED,      // its lemma's checked reading with the inflection's ending
  SYNTHESISED,  // a speech synthesiser's
};

// What a file says of one entry. The views are the caller's (a reader's buffer) when
// adding, the lexicon's when read back. Empty texts and none stand for what the file does
// not give: a word class of two capital letters (data/PHONEMES.md's codes) or empty; no
// frequency in dico.txt.
struct EntryFields {
  std::string_view phonetic;
  std::string_view written;
  std::string_view word_class;
  std::optional<float> per_million;
  FrequencySource frequency_source = FrequencySource::NONE;
  ReadingSource reading_source = ReadingSource::NONE;
  std::string_view lemma;
  friend bool operator==(const EntryFields&, const EntryFields&) = default;
};

class Lexicon {
 public:
  static constexpr std::size_t ENTRIES_LIMIT = UINT32_MAX;  // bytes of entries, items of one
  static constexpr std::size_t FORM_LIMIT = UINT16_MAX;     // bytes of one form or lemma

  explicit Lexicon(TextEncoding encoding = TextEncoding::CP437) : encoding_(encoding) {}

  TextEncoding encoding() const { return encoding_; }
  std::size_t size() const { return entries_.size(); }
  std::string_view Phonetic(std::size_t i) const {
    return {text_.data() + entries_[i].at, entries_[i].phonetic_size};
  }
  std::string_view Written(std::size_t i) const {
    return {text_.data() + entries_[i].at + entries_[i].phonetic_size, entries_[i].written_size};
  }
  // Two capital letters, or empty when the file gives none.
  std::string_view WordClass(std::size_t i) const {
    const Stored& e = entries_[i];
    return e.word_class[0] == 0 ? std::string_view() : std::string_view(e.word_class, 2);
  }
  // Uses per million words; none when the file gives none.
  std::optional<float> PerMillion(std::size_t i) const {
    if (entries_[i].per_million < 0) return std::nullopt;
    return entries_[i].per_million;
  }
  FrequencySource FrequencyFrom(std::size_t i) const { return entries_[i].frequency_source; }
  ReadingSource ReadingFrom(std::size_t i) const { return entries_[i].reading_source; }
  // Empty when the file gives none.
  std::string_view Lemma(std::size_t i) const {
    const Stored& e = entries_[i];
    return {text_.data() + e.at + e.phonetic_size + e.written_size, e.lemma_size};
  }
  EntryFields Fields(std::size_t i) const {
    return {Phonetic(i),      Written(i),     WordClass(i), PerMillion(i),
            FrequencyFrom(i), ReadingFrom(i), Lemma(i)};
  }
  // The items of the file that stand for entry i: its own, and those of the items that
  // repeat it.
  std::size_t Items(std::size_t i) const { return entries_[i].items; }
  // Items before the first entry: the full-screen passes see the empty entry there.
  std::size_t leading_items() const { return leading_items_; }

  // Adds an entry of one item; false, adding nothing, when the lexicon is full
  // (ENTRIES_LIMIT bytes of entries) or a form or the lemma is longer than FORM_LIMIT.
  // A word class that is not two capital letters is taken as none, a negative or
  // non-finite frequency as none.
  bool Add(const EntryFields& fields);
  bool Add(std::string_view phonetic, std::string_view written) {
    EntryFields fields;
    fields.phonetic = phonetic;
    fields.written = written;
    return Add(fields);
  }
  // One more item for the entry added last (or, before the first, for the empty entry);
  // false, adding nothing, when it stands for ENTRIES_LIMIT items already.
  bool Repeat();
  // Room for about entries entries of text_bytes bytes in all, taken at once.
  void Reserve(std::size_t entries, std::size_t text_bytes);

 private:
  // 24 bytes an entry beside its texts.
  struct Stored {
    std::uint32_t at;  // in text_: the phonetic form, the written form, then the lemma
    std::uint16_t phonetic_size;
    std::uint16_t written_size;
    std::uint16_t lemma_size;
    char word_class[2];  // {0, 0} for none
    float per_million;   // negative for none
    std::uint32_t items;
    FrequencySource frequency_source;
    ReadingSource reading_source;
  };
  TextEncoding encoding_;
  std::string text_;
  std::vector<Stored> entries_;
  std::size_t leading_items_ = 0;
};

// A word class code: two capital letters.
bool IsWordClass(std::string_view code);

}  // namespace lexicon
