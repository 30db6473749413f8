// UTF-8 text as code points, as it stands or in a normal form (utf8proc does the work; this
// is the one place that asks it to map a text).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// The code points of utf8; none when it is not UTF-8.
std::optional<std::u32string> CodePoints(std::string_view utf8);

enum class NormalForm {
  COMPOSED,  // NFC: "e" + U+0301 becomes é
  FOLDED,    // NFC without accents and letter case: É becomes e
  CASELESS,  // NFC with letter case folded, accents kept: É becomes é
};

// The code points of utf8 in form; none when it is not UTF-8. Throws std::bad_alloc when
// the normal form does not fit in memory.
std::optional<std::u32string> Normalized(std::string_view utf8, NormalForm form);

// The character utf8 begins with: its code point and its length in bytes. None when utf8
// is empty or begins with no well-formed UTF-8 character (a stray byte, a sequence cut
// short, an overlong form, a surrogate, past U+10FFFF).
struct LeadingCharacter {
  std::size_t size;
  char32_t code;
};
std::optional<LeadingCharacter> FirstCharacter(std::string_view utf8);

// Appends the UTF-8 of the code point cp (below U+110000).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace encoding
