// The bodies of the API's answers: JSON through a real encoder (every string escaped as
// JSON needs, bytes that are not UTF-8 replaced by U+FFFD).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/lexicon_queries.h"
#include "server/measures.h"
#include "server/query.h"

namespace server {

// GET /api/options: the dictionary, the rules, the filters, the columns of a listing
// and the bounds, so that the page shows what the lexicon has.
std::string OptionsJson(const LexiconQueries& lexicon);

// GET /api/matches: {word, rule, parameters, phonemes, readings, total, truncated,
// matches: [{written, phonemes, frequency[, class][, pair]}]}.
std::string MatchesJson(const LexiconQueries& lexicon, const Query& query,
                        const WordAnswer& answer);

// GET /api/table: {word, columns: [{name, title}], row: {name: value}}.
std::string TableJson(std::string_view word, const std::vector<Measure>& measures);

// An error: {error, status}, and for a word not found {word, suggestions} too.
std::string ErrorJson(const QueryError& error);
std::string NotFoundJson(std::string_view word, const std::string& message,
                         const std::vector<std::string>& suggestions);

}  // namespace server
