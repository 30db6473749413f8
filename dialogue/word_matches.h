// The answer for one word under a rule, and how it is found by looking at every entry of
// the lexicon (the way for a few words; LexiconIndex answers many).
//
// The word is found by its written form. sound compares with the first entry of that
// form, as the full-screen lookup does, and keeps the word's own entry. The other rules
// take every reading of the word (every entry of that written form) and leave out the
// word's own entries; neighbour also leaves out the homophones of any reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dialogue/sound_rules.h"

namespace dialogue {

class Lexicon;

struct Matches {
  bool found = false;
  // sound only: the empty entry the items before the first entry stand for matches too
  // (a target of at most one phoneme).
  bool leading = false;
  std::vector<std::uint32_t> entries;  // in dictionary order, each once
};

// The lines the answer makes: for sound every item an entry stands for (the lines of the
// full-screen listing), for the other rules one per entry.
std::size_t MatchLines(const Lexicon& lexicon, Rule rule, const Matches& matches);

// The answer for word (CP437) by a look at every entry.
void ScanMatches(const Lexicon& lexicon, Rule rule, std::string_view word, Matches& out);

}  // namespace dialogue
