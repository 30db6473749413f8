// The written forms of a dictionary as the command line takes them: the lexicon's forms
// are CP437, and a file written in UTF-8 (as a home-made one usually is) is told from its
// bytes and turned into CP437 when it is read, so that its words are found and printed as
// they stand. Every entry must have a written form.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lexicon {
class Lexicon;
}

namespace command_line {

enum class TextEncoding {
  AUTO,   // UTF-8 when every written form is UTF-8 and some is not ASCII, else CP437
  UTF8,
  CP437,
};

// "auto", "utf-8" (or "utf8"), "cp437"; letter case ignored.
std::optional<TextEncoding> TextEncodingNamed(std::string_view name);

// What is wrong with an entry of a dictionary; item is the number of the item that holds
// it, counted from 1 as the file gives them (its line where each line holds one item).
struct EntryProblem {
  enum class What {
    NO_WRITTEN_FORM,
    NOT_UTF8,      // the file is read as UTF-8 (--encoding) and the form is not
    NOT_IN_CP437,  // a UTF-8 form with a character CP437 lacks (œ, €)
  };
  What what;
  std::size_t item;
};

// The encoding the written forms of lexicon are in, by encoding (AUTO told from them).
TextEncoding EncodingOf(const lexicon::Lexicon& lexicon, TextEncoding encoding);

// Checks every entry and, when the forms are UTF-8, turns them into CP437 in place; the
// first problem met, if any (the lexicon is then left as it was).
std::optional<EntryProblem> TakeWrittenForms(lexicon::Lexicon& lexicon, TextEncoding encoding);

}  // namespace command_line
