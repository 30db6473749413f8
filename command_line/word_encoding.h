// Words between the command line's UTF-8 and the dictionary's encoding: a word asked for
// is normalised to NFC (so NFD input such as "e" + U+0301 finds été) and then, for a
// CP437 dictionary, turned into CP437 bytes; a dictionary text is turned into UTF-8
// through the CP437 glyphs, or shown as the UTF-8 it is with its controls escaped.
#pragma once

#include <string>
#include <string_view>

#include "lexicon/lexicon.h"

namespace command_line {

enum class WordEncoding {
  CP437,         // the word's CP437 bytes are in the result
  UTF8,          // the word's NFC UTF-8 is in the result
  INVALID_UTF8,  // not UTF-8 at all
  NOT_IN_CP437,  // a character the dictionary's character set lacks (œ, €, a control)
};

// The bytes of the NFC form of utf8 in the dictionary's encoding, in out (emptied first):
// CP437 or UTF8 when there are.
WordEncoding EncodeWord(std::string_view utf8, lexicon::TextEncoding encoding, std::string& out);

// Appends a text of the dictionary for output: through AppendUtf8FromCp437 for CP437; as
// it stands for UTF-8, but controls and a backslash escaped (encoding::AppendPrintable),
// so that a form read from a table with \t or \n in it keeps one match a line.
void AppendDictionaryText(std::string& out, std::string_view text, lexicon::TextEncoding encoding);

// The CP437 bytes of the NFC form of utf8, in cp437 (emptied first).
WordEncoding Cp437FromUtf8(std::string_view utf8, std::string& cp437);

// Appends the UTF-8 of every CP437 byte: its glyph, so that no byte becomes a control
// character, and the no-break space for FFh so that a word printed can be asked for again.
void AppendUtf8FromCp437(std::string& out, std::string_view cp437);

}  // namespace command_line
