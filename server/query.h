// What a request asks: its parameters, named as the command line's long options, read by
// the command line's own option reader into its query, so that a value the command line
// refuses is refused here with the same message. The parameters a request may take are
// listed here, so that the API, the page's form and the options the page reads all say
// the same; the bounds of a request (the length of a value, the matches listed) too.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "command_line/query.h"
#include "server/lexicon_queries.h"

namespace server {

// As the command line bounds its words: longer than any written form.
inline constexpr std::size_t WORD_BYTES_LIMIT = 1024;
// Bytes of any other value, at most.
inline constexpr std::size_t VALUE_BYTES_LIMIT = 256;
// The most matches one answer lists; a longer list is cut there and says so.
inline constexpr std::size_t RESULT_LIMIT = 10000;

// A filter of the command line, as the page offers it.
struct FilterInfo {
  std::string_view name;  // the parameter, as the command line's option is named
  std::string_view title;
  std::string_view kind;  // "range" (N or N-M), "number", "text", "choice" or "flag" (1)
  std::string_view description;
  std::vector<std::string_view> choices;  // of a choice, the default first
};

// The filters the page offers (the word class and frequency ones only where the lexicon
// has them).
std::vector<FilterInfo> Filters(const LexiconQueries& lexicon);

// Every parameter a listing takes, in the order a link gives them; the flags among them
// take 1 (or nothing, 0) as their value.
std::span<const std::string_view> ListingParameters();

struct Query {
  command_line::Query asked;  // its limit is the runner's: one past RESULT_LIMIT
  std::size_t limit = RESULT_LIMIT;
  // The parameters given, with a value, in ListingParameters' order: for links.
  std::vector<std::pair<std::string, std::string>> given;

  const std::string& word() const { return asked.word; }
  // Whether anything is asked: a word, or a question about the whole dictionary.
  bool asks() const { return !asked.word.empty() || asked.whole_lexicon; }
};

// A request that cannot be answered: the HTTP status and the message in words.
struct QueryError {
  int status;
  std::string message;
};

using Parameters = std::multimap<std::string, std::string>;

enum class Asking {
  LISTING,  // the matches: every listing parameter
  TABLE,    // the row of measures (--table): the word and the parameters of its unit
};

// What the parameters ask. An empty value counts as not given, as a form sends an empty
// field. Errors for a parameter unknown or given twice, a value past its bounds or that
// the command line refuses, and a word missing when word_required (and the parameters
// ask nothing of the whole dictionary).
std::variant<Query, QueryError> ReadQuery(const Parameters& parameters, Asking asking,
                                          bool word_required);

// The parameters that ask the same listing again, for a link: word first. word replaces
// the query's word when given; rule replaces its rule (and a contrast).
std::vector<std::pair<std::string, std::string>> QueryParameters(
    const Query& query, std::optional<std::string_view> word = std::nullopt,
    std::optional<std::string_view> rule = std::nullopt);

}  // namespace server
