// What a request asks: its parameters read and checked against the names and bounds of
// the command line's options (rule, syllables, sort, limit), and the filters applied to
// an answer. The parameters a request may take are listed here, so that the API, the
// page's form and the options the page reads all say the same.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/lexicon_queries.h"

namespace server {

// Far longer than any written form; as the command line bounds its words.
inline constexpr std::size_t WORD_BYTES_LIMIT = 1024;
// The most matches one answer lists; a longer list is cut there and says so.
inline constexpr std::size_t RESULT_LIMIT = 10000;

// A filter of the command line, as the page offers it.
struct FilterInfo {
  std::string_view name;  // the parameter, as the command line's option is named
  std::string_view title;
  std::string_view kind;  // "range" (N or N-M), "number" or "choice"
  std::string_view description;
  std::vector<std::string_view> choices;  // of a choice, the default first
};

// The filters the lexicon can answer (frequency sorting only with frequencies).
std::vector<FilterInfo> Filters(const LexiconQueries& lexicon);

struct Query {
  std::string word;  // empty when none was given
  const RuleInfo* rule = &Rules().front();
  int min_syllables = 0;
  int max_syllables = -1;  // -1: no bound
  std::string sort = "dictionary";
  std::size_t limit = RESULT_LIMIT;
};

// A request that cannot be answered: the HTTP status and the message in words.
struct QueryError {
  int status;
  std::string message;
};

using Parameters = std::multimap<std::string, std::string>;

// What the parameters ask. with_filters: rule and the filters are taken too (the
// listing), not only word (the measures). An empty value counts as not given, as a form
// sends an empty field. Errors for a parameter unknown or given twice, a value out of
// its bounds, and a word missing when word_required.
std::variant<Query, QueryError> ReadQuery(const Parameters& parameters,
                                          const LexiconQueries& lexicon, bool with_filters,
                                          bool word_required);

// The matches after the filters, in the order asked, and how many there are before the
// limit cuts them.
struct Listing {
  std::vector<Reading> matches;
  std::size_t total = 0;
};
Listing Filtered(std::vector<Reading> matches, const Query& query);

// The parameters that ask the same listing again, for a link: only those that differ
// from the defaults, word first. word replaces the query's word when given.
std::vector<std::pair<std::string, std::string>> QueryParameters(
    const Query& query, std::optional<std::string_view> word = std::nullopt);

}  // namespace server
