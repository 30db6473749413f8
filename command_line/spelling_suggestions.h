// The written forms closest in spelling to a word that is not in the dictionary, for the
// "did you mean" of the not-found message. Spellings are compared first without accents
// and letter case (œ as oe), so that a word typed without its accents finds them, then as
// they stand; the distance counts letters replaced, inserted, deleted or swapped with the
// next one. Forms further than SUGGESTION_DISTANCE (1 for words of up to four letters)
// are never suggested.
//
// SuggestSpellings looks at every entry; SpellingIndex (spelling_index.h) gives the same
// answer from an index. Both rank through SuggestionRanking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/lexicon.h"

namespace command_line {

inline constexpr int SUGGESTION_DISTANCE = 2;
inline constexpr std::size_t SUGGESTION_COUNT = 3;

// Letters replaced, inserted, deleted or two neighbours swapped between a and b; any
// value above limit is limit + 1.
int SpellingDistance(std::u32string_view a, std::u32string_view b, int limit);

// A word asked for, as spellings are compared: its letters folded and as they stand
// (NFC), and the distance its suggestions may be at.
struct SpellingQuery {
  std::u32string folded;
  std::u32string exact;
  int limit = 0;
};

// The query for word, UTF-8 as given; none when nothing is suggested for it (not UTF-8,
// or nothing left once folded).
std::optional<SpellingQuery> MakeSpellingQuery(std::string_view word);

// The folded letters of a written form in the lexicon's encoding, into folded (emptied
// first), and how many there are.
void FoldWritten(std::string_view written, lexicon::TextEncoding encoding, std::u32string& folded);
std::size_t FoldedSize(std::string_view written, lexicon::TextEncoding encoding);

// The closest entries offered, at most SUGGESTION_COUNT with distinct written forms,
// closest first (ties in dictionary order). Entries may come in any order, but those of
// one written form in dictionary order.
class SuggestionRanking {
 public:
  // lexicon and query must outlive the ranking.
  SuggestionRanking(const lexicon::Lexicon& lexicon, const SpellingQuery& query)
      : lexicon_(lexicon), query_(query) {}

  // Offers entry, whose folded form is folded_distance (at most the query's limit) from
  // the query's.
  void Offer(std::uint32_t entry, int folded_distance);
  std::vector<std::uint32_t> Entries() const;

 private:
  struct Candidate {
    int folded;
    int exact;
    std::uint32_t entry;
  };
  const lexicon::Lexicon& lexicon_;
  const SpellingQuery& query_;
  std::vector<Candidate> best_;  // closest first
  std::u32string exact_;         // scratch: the letters of the entry offered
};

// Up to SUGGESTION_COUNT entries with distinct written forms, closest first (ties in
// dictionary order), found by a look at every entry. word is UTF-8 as given; nothing is
// suggested for invalid UTF-8.
std::vector<std::uint32_t> SuggestSpellings(const lexicon::Lexicon& lexicon, std::string_view word);

}  // namespace command_line
