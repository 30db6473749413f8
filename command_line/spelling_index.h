// The suggestions of SuggestSpellings from an index built once, for a run that meets many
// words not in the dictionary. Each distinct folded form is filed under every string it
// becomes with up to SUGGESTION_DISTANCE letters deleted: two spellings that far apart
// (letters replaced, inserted, deleted or swapped) always become one string that way, so
// the forms filed under the query's own deletions are the only ones to measure. A word's
// suggestions then cost a few dozen lookups instead of a look at every entry.
//
// The strings are filed by hash only, and every form found is measured before it is
// offered, so a collision costs a measure and never changes the answer. Forms of more
// than LONG_FORM folded letters, which would be filed under hundreds of strings, are
// measured one by one instead; and when the filing would hold more than STRING_BUDGET
// strings (a dictionary of millions of forms), the index holds nothing and every word is
// answered by the look at every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/string_runs.h"

namespace lexicon {
class Lexicon;
}

namespace command_line {

class SuggestionRanking;
struct SpellingQuery;

class SpellingIndex {
 public:
  static constexpr std::size_t LONG_FORM = 20;
  // Strings a bucket, about: few enough to look through quickly, and the buckets' bounds
  // fit the processor's cache while they are counted.
  static constexpr std::size_t BUCKET_STRINGS = 16;
  // At 4 bytes a string: 64 MiB at most.
  static constexpr std::size_t STRING_BUDGET = std::size_t{1} << 24;

  // lexicon must outlive the index.
  explicit SpellingIndex(const lexicon::Lexicon& lexicon);

  // The same entries, in the same order, as SuggestSpellings(lexicon, word).
  std::vector<std::uint32_t> Suggest(std::string_view word);

  // False when the filing was over budget and Suggest looks at every entry.
  bool filed() const { return !starts_.empty(); }

 private:
  // Files every string of the forms of up to LONG_FORM letters, strings of them in all.
  void File(std::size_t strings);
  // What a string of hash filed for form holds: the form and, above it, bits of the hash
  // checked before the form is measured.
  std::uint32_t Filing(std::uint64_t hash, std::uint32_t form) const;
  std::u32string_view Letters(std::uint32_t form) const;
  // Measures form against the query, once per query, and offers its entries if close.
  void Consider(std::uint32_t form, const SpellingQuery& query, SuggestionRanking& ranking);

  const lexicon::Lexicon& lexicon_;
  std::u32string letters_;  // the folded letters of every entry, one after another
  lexicon::StringRuns forms_;        // the entries of each distinct folded form
  std::vector<std::uint32_t> long_forms_;
  // The strings by the bucket their hash's top bits pick: bucket b's are filed from
  // starts_[b] to starts_[b + 1].
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> filed_;
  int bucket_bits_ = 0;
  int form_bits_ = 0;
  // The forms measured for the current query, against measuring one twice.
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  // Scratch: the prefix sums of a string's hash; the hashes of a query's strings.
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint64_t> hashes_;
};

}  // namespace command_line
