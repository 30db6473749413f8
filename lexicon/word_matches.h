// What is asked of the lexicon, the answer, and how it is found by a look at every entry
// (the way for a few queries; LexiconIndex answers many, MatchFinder picks the way).
//
// A word is found by its written form and compared by its readings, the phonetic forms of
// its entries: sound takes the first entry's only, as the full-screen lookup does, the
// other rules every one. A reading is compared as it stands. What each rule matches and
// leaves out is in phonetic_rules.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexicon/phonetic_rules.h"

namespace lexicon {

class Lexicon;

struct Query {
  enum class Kind { WORD, READING };
  Kind kind;
  std::string_view text;  // a written form (CP437), or a phonetic form

  static Query Word(std::string_view written) { return {Kind::WORD, written}; }
  static Query Reading(std::string_view phonetic) { return {Kind::READING, phonetic}; }
};

struct Matches {
  bool found = false;  // false for a word that is not in the lexicon
  // sound only: the empty entry the items before the first entry stand for matches too
  // (a target of at most one phoneme).
  bool leading = false;
  std::vector<std::uint32_t> entries;  // in dictionary order, each once
};

// The lines an entry makes in an answer: under sound every item it stands for (the lines
// of the full-screen listing), under the other rules one.
std::size_t LinesOf(const Lexicon& lexicon, Rule rule, std::uint32_t entry);
std::size_t MatchLines(const Lexicon& lexicon, Rule rule, const Matches& matches);

// The answer for query by a look at every entry.
void ScanMatches(const Lexicon& lexicon, Rule rule, Query query, Matches& out);

}  // namespace lexicon
