/*
 * Each query goes to the index if IndexFor returns one, else to a scan of the lexicon; Find and a
 * scanning Count both fill the shared matches_.
 */
#include "lexicon/match_finder.h"

namespace lexicon {

LexiconIndex* MatchFinder::IndexFor(Query query) {
  // With INDEX_AFTER at 32 the 33rd query builds the index, and asked_ then stops counting.
  if (!index_ && ++asked_ > INDEX_AFTER) index_.emplace(lexicon_, rule_);
  return index_ && index_->Answers(query) ? &*index_ : nullptr;
}

const Matches& MatchFinder::Find(Query query) {
  if (LexiconIndex* index = IndexFor(query)) {
    index->Find(query, matches_);
  } else {
    ScanMatches(lexicon_, rule_, query, matches_);
  }
  return matches_;
}

std::optional<std::size_t> MatchFinder::Count(Query query) {
  if (LexiconIndex* index = IndexFor(query)) return index->Count(query);
  ScanMatches(lexicon_, rule_, query, matches_);
  if (!matches_.found) return std::nullopt;
  return MatchLines(lexicon_, rule_, matches_);
}

}  // namespace lexicon
