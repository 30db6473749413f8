// The lexicon's answer to a front end: a word or a reading, under one rule, gives its
// matches. The first few queries are answered by a look at every entry; once enough have
// come to make it pay, an index is built once and answers the rest. Both give the same
// answer, so a front end never needs to know which did.
#pragma once

#include <cstddef>
#include <optional>

#include "lexicon/lexicon_index.h"
#include "lexicon/phonetic_rules.h"
#include "lexicon/word_matches.h"

namespace lexicon {

class Lexicon;

class MatchFinder {
 public:
  // Queries answered by a look at every entry before the index is built: the index costs
  // about as much as this many looks, and a few queries never pay for it.
  static constexpr std::size_t INDEX_AFTER = 32;

  // lexicon must outlive the finder.
  MatchFinder(const Lexicon& lexicon, Rule rule) : lexicon_(lexicon), rule_(rule) {}

  Rule rule() const { return rule_; }

  // The matches of query, in dictionary order; valid until the next call.
  const Matches& Find(Query query);
  // The lines those matches make (MatchLines), without listing them where the index
  // answers; none for a word that is not in the lexicon.
  std::optional<std::size_t> Count(Query query);
  // The index's filing of the entries by written form, once the index is built; null
  // before.
  const StringRuns* WrittenForms() const { return index_ ? &index_->WrittenForms() : nullptr; }

 private:
  // The index, once INDEX_AFTER queries have come; null before, and for a query it cannot
  // answer.
  LexiconIndex* IndexFor(Query query);

  const Lexicon& lexicon_;
  Rule rule_;
  Matches matches_;
  std::optional<LexiconIndex> index_;
  std::size_t asked_ = 0;
};

}  // namespace lexicon
