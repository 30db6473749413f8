/*
 * Carries words from the command line into the dictionary's encoding, and dictionary text back out
 * as UTF-8. On the way in, EncodeWord hands CP437 dictionaries to Cp437FromUtf8 and composes the
 * word itself for UTF-8 ones. On the way out, AppendDictionaryText makes the same choice and adds
 * to what the output already holds.
 */
#include "command_line/word_encoding.h"

#include <optional>

#include "encoding/cp437.h"
#include "encoding/printable.h"
#include "encoding/utf8.h"

namespace command_line {
namespace {

bool IsAscii(std::string_view text) {
  // Unsigned, since where char is signed a byte such as C3h would be negative and pass for ASCII.
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

WordEncoding Cp437FromUtf8(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  // Plain ASCII is its own NFC; most words asked for are, and they skip the mapping.
  const std::optional<std::u32string> code_points =
      IsAscii(utf8) ? encoding::CodePoints(utf8)
                    : encoding::Normalized(utf8, encoding::NormalForm::COMPOSED);
  if (!code_points) return WordEncoding::INVALID_UTF8;
  for (const char32_t cp : *code_points) {
    const auto byte = encoding::Cp437FromCodePoint(cp);
    // The bytes already converted stay: "aœ" leaves "a" in cp437, so only a CP437 result makes it
    // usable.
    if (!byte) return WordEncoding::NOT_IN_CP437;
    cp437.push_back(static_cast<char>(*byte));
  }
  return WordEncoding::CP437;
}

WordEncoding EncodeWord(std::string_view utf8, lexicon::TextEncoding encoding, std::string& out) {
  if (encoding == lexicon::TextEncoding::CP437) return Cp437FromUtf8(utf8, out);
  out.clear();
  // An empty word also passes here, giving UTF8 with out empty.
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return WordEncoding::UTF8;
  }
  const std::optional<std::u32string> code_points =
      encoding::Normalized(utf8, encoding::NormalForm::COMPOSED);
  if (!code_points) return WordEncoding::INVALID_UTF8;
  for (const char32_t cp : *code_points) encoding::AppendUtf8(out, cp);
  return WordEncoding::UTF8;
}

void AppendDictionaryText(std::string& out, std::string_view text, lexicon::TextEncoding encoding) {
  if (encoding == lexicon::TextEncoding::CP437) {
    AppendUtf8FromCp437(out, text);
  } else {
    encoding::AppendPrintable(out, text);
  }
}

void AppendUtf8FromCp437(std::string& out, std::string_view cp437) {
  for (unsigned char b : cp437) {
    // Only 20h to 7Eh go out unchanged; 0Ah, for one, becomes its glyph.
    if (b < 0x80 && b >= 0x20 && b != 0x7F) {
      out.push_back(static_cast<char>(b));
    } else if (b == 0xFF) {
      out += "\u00A0";
    } else {
      out += encoding::Cp437Glyph(b);
    }
  }
}

}  // namespace command_line
