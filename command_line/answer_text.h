// An answer as the command line prints it: TSV rows in UTF-8 (written forms through their
// CP437 glyphs, phonetic forms in the code or IPA), a header row naming the columns, and
// the message of a word that has no answer.
#pragma once

#include <string>
#include <string_view>

#include "command_line/query.h"
#include "command_line/query_runner.h"

namespace command_line {

// The header row (with its line end) of rows printed for query; prefixed: the first
// column is the word asked for.
std::string HeaderRow(const Query& query, bool prefixed);

// The rows of answer (FOUND): each after prefix ("" or the word asked for and a tab).
// A COUNT answer is one row; one that was not found gives an empty count.
void AppendRows(const lexicon::Lexicon& lexicon, const Query& query, const Answer& answer,
                std::string_view prefix, std::string& out);

// Why query's word has no answer: "word: not in the dictionary; did you mean ...?".
std::string NotFoundMessage(const lexicon::Lexicon& lexicon, const Query& query,
                            const Answer& answer);

// A word for a message: as AppendPrintable shows it, the empty word as ''.
std::string ShownWord(std::string_view word);

}  // namespace command_line
