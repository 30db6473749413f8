// The written forms closest in spelling to a word that is not in the dictionary, for the
// "did you mean" of the not-found message. Spellings are compared first without accents
// and letter case (œ as oe), so that a word typed without its accents finds them, then as
// they stand; the distance counts letters replaced, inserted, deleted or swapped with the
// next one. Forms further than SUGGESTION_DISTANCE (1 for words of up to four letters)
// are never suggested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogue {

class Lexicon;

inline constexpr int SUGGESTION_DISTANCE = 2;
inline constexpr std::size_t SUGGESTION_COUNT = 3;

// Letters replaced, inserted, deleted or two neighbours swapped between a and b; any
// value above limit is limit + 1.
int SpellingDistance(std::u32string_view a, std::u32string_view b, int limit);

// Up to SUGGESTION_COUNT entries with distinct written forms, closest first (ties in
// dictionary order). word is UTF-8 as given; nothing is suggested for invalid UTF-8.
std::vector<std::uint32_t> SuggestSpellings(const Lexicon& lexicon, std::string_view word);

}  // namespace dialogue
