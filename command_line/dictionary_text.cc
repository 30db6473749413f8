#include "command_line/dictionary_text.h"

#include <string>

#include "command_line/word_encoding.h"
#include "encoding/utf8.h"
#include "lexicon/lexicon.h"

namespace command_line {
namespace {

bool IsAscii(std::string_view text) {
  for (const unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}


}  // namespace

std::optional<TextEncoding> TextEncodingNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "auto") return TextEncoding::AUTO;
  if (lower == "utf-8" || lower == "utf8") return TextEncoding::UTF8;
  if (lower == "cp437" || lower == "ibm437") return TextEncoding::CP437;
  return std::nullopt;
}

TextEncoding EncodingOf(const lexicon::Lexicon& lexicon, TextEncoding encoding) {
  if (encoding != TextEncoding::AUTO) return encoding;
  bool beyond_ascii = false;
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const std::string_view written = lexicon.Written(e);
    if (IsAscii(written)) continue;
    // CP437's letters are single bytes of 80h and above, which UTF-8 never has alone.
    if (!encoding::CodePoints(written)) return TextEncoding::CP437;
    beyond_ascii = true;
  }
  return beyond_ascii ? TextEncoding::UTF8 : TextEncoding::CP437;
}

std::optional<EntryProblem> TakeWrittenForms(lexicon::Lexicon& lexicon, TextEncoding encoding) {
  using What = EntryProblem::What;
  const bool utf8 = EncodingOf(lexicon, encoding) == TextEncoding::UTF8;
  lexicon::Lexicon converted;
  std::string cp437;
  // The items before the entry's own: the leading ones, and those of the entries before.
  std::size_t items = lexicon.leading_items();
  for (std::size_t i = 0; i < lexicon.leading_items(); ++i) converted.Repeat();
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const std::string_view written = lexicon.Written(e);
    if (written.empty()) return EntryProblem{What::NO_WRITTEN_FORM, items + 1};
    if (utf8) {
      switch (Cp437FromUtf8(written, cp437)) {
        case WordEncoding::CP437:
          break;
        case WordEncoding::INVALID_UTF8:
          return EntryProblem{What::NOT_UTF8, items + 1};
        case WordEncoding::NOT_IN_CP437:
          return EntryProblem{What::NOT_IN_CP437, items + 1};
      }
      converted.Add(lexicon.Phonetic(e), cp437);
      for (std::size_t i = 1; i < lexicon.Items(e); ++i) converted.Repeat();
    }
    items += lexicon.Items(e);
  }
  if (utf8) lexicon = std::move(converted);
  return std::nullopt;
}

}  // namespace command_line
