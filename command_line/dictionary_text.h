// The written forms of a dictionary as the command line takes them. A dico.txt is CP437,
// but one made at home is usually UTF-8: that is told from its bytes (or forced with
// --encoding) and its written forms kept as UTF-8 (NFC), so that its words are found and
// printed as they stand. A lexicon table is UTF-8 always. Every entry must have a written
// form.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "lexicon/lexicon.h"

namespace command_line {

enum class DictionaryEncoding {
  AUTO,   // UTF-8 when every written form is UTF-8 and some is not ASCII, else CP437
  UTF8,
  CP437,
};

// "auto", "utf-8" (or "utf8"), "cp437"; letter case ignored.
std::optional<DictionaryEncoding> DictionaryEncodingNamed(std::string_view name);

// What is wrong with an entry of a dictionary; item is the number of the item that holds
// it, counted from 1 as the file gives them (its line where each line holds one item).
struct EntryProblem {
  enum class What {
    NO_WRITTEN_FORM,
    NOT_UTF8,  // the file is read as UTF-8 (--encoding) and the form is not
  };
  What what;
  std::size_t item;
};

// The encoding the written forms of lexicon are in, by choice (AUTO told from them); a
// lexicon table's are UTF-8 whatever the choice.
lexicon::TextEncoding EncodingOf(const lexicon::Lexicon& lexicon, DictionaryEncoding choice);

// Checks every entry and, when a CP437 lexicon's forms are UTF-8, makes it a UTF-8 one;
// the first problem met, if any (the lexicon is then left as it was).
std::optional<EntryProblem> TakeWrittenForms(lexicon::Lexicon& lexicon, DictionaryEncoding choice);

}  // namespace command_line
