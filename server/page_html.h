// The page as the server sends it: the form, drawn from the rules and filters the lexicon
// has, and the result of the query written out in HTML, so that the page works without
// its script. Every text in it is escaped where it is inserted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/lexicon_queries.h"
#include "server/measures.h"
#include "server/query.h"

namespace server {

// What the result section shows.
struct PageResult {
  enum class Kind { NOTHING, ERROR, NOT_FOUND, LISTING };
  Kind kind = Kind::NOTHING;
  std::string message;                   // ERROR, NOT_FOUND
  std::vector<std::string> suggestions;  // NOT_FOUND
  WordAnswer answer;                     // LISTING
  std::vector<Measure> measures;         // LISTING
};

std::string PageHtml(const LexiconQueries& lexicon, const Query& query, const PageResult& result);

// The page's own files, built into the program.
extern const std::string_view PAGE_TEMPLATE;
extern const std::string_view PAGE_CSS;
extern const std::string_view PAGE_JS;

}  // namespace server
