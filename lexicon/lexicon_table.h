// The lexicon table (data/lexicon.tsv's format): UTF-8 text, one row per line ended by LF
// (a CR before it dropped, and the last line's LF optional), fields separated by tabs, in
// them a tab, a line end or a backslash written \t, \n, \r and \\. The first row is the
// header and names the columns; rows follow, one entry each, with as many fields as the
// header. Known columns, in any order: written and phonetic (both needed, neither empty in
// a row), class, per_million, frequency_source, reading_source and lemma; a column of
// another name is passed over, so a table may carry more. Any of the known fields may be
// empty but the two forms: the entry then has none of it.
//
// Every text is bounded (TABLE_LINE_LIMIT, the form limits), and a row that breaks a rule
// is an error naming its line and column: the table is a file a user may have written.
#pragma once

#include <cstddef>
#include <string_view>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"

namespace lexicon {

inline constexpr std::size_t TABLE_LINE_LIMIT = 4096;     // bytes of a line, its end not counted
inline constexpr std::size_t TABLE_PHONETIC_LIMIT = 100;  // as a dico.txt phonetic form
inline constexpr std::size_t TABLE_TEXT_LIMIT = 255;      // a written form or lemma, decoded

// Whether bytes, the start of a file (at least TABLE_SIGNATURE_BYTES of it, or all of a
// shorter one), are those of a lexicon table: its first field is "written", after a
// UTF-8 byte-order mark if there is one. A dico.txt line cannot start so.
inline constexpr std::size_t TABLE_SIGNATURE_BYTES = 11;
bool IsLexiconTable(std::string_view start);

// The entries of the table in bytes; name is the file's for the error. Throws
// DictionaryError (a table without a row is NO_ENTRY).
Lexicon ParseLexiconTable(std::string_view bytes, std::string_view name);

}  // namespace lexicon
