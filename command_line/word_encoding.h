// Words between the command line's UTF-8 and the dictionary's code page 437: a word asked
// for is normalised to NFC (so NFD input such as "e" + U+0301 finds été) and then turned
// into CP437 bytes; a dictionary text is turned into UTF-8 through the CP437 glyphs.
#pragma once

#include <string>
#include <string_view>

namespace command_line {

enum class WordEncoding {
  CP437,         // the word's CP437 bytes are in the result
  INVALID_UTF8,  // not UTF-8 at all
  NOT_IN_CP437,  // a character the dictionary's character set lacks (œ, €, a control)
};

// The CP437 bytes of the NFC form of utf8, in cp437 (emptied first).
WordEncoding Cp437FromUtf8(std::string_view utf8, std::string& cp437);

// Appends the UTF-8 of every CP437 byte: its glyph, so that no byte becomes a control
// character, and the no-break space for FFh so that a word printed can be asked for again.
void AppendUtf8FromCp437(std::string& out, std::string_view cp437);

}  // namespace command_line
