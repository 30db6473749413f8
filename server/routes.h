// What the server answers, path by path: the page (with the listing written out when a
// word is asked, for a browser without script), its style and script, and the JSON API.
// Every answer comes from memory; no request reaches the file system. Requests that
// cannot be answered get a 4xx status with the reason in words, as JSON under /api/ and
// as a page elsewhere.
//
//   GET /                 the page; ?word=WORD&rule=RULE&... lists as the API does
//   GET /page.css, /page.js
//   GET /api/options      the rules, filters and columns the lexicon has
//   GET /api/matches      ?word=WORD[&rule=RULE][&syllables=N-M][&sort=ORDER][&limit=N]
//   GET /api/matches.tsv  the same listing as a TSV file to download
//   GET /api/table        ?word=WORD: the word's measures
#pragma once

#include <httplib.h>

#include "server/lexicon_queries.h"

namespace server {

// The most bytes of a request's body: the page sends none.
inline constexpr std::size_t BODY_LIMIT = 4096;

// Installs the routes and the headers of every answer on http, which answers from
// lexicon; lexicon must outlive http.
void InstallRoutes(httplib::Server& http, const LexiconQueries& lexicon);

}  // namespace server
