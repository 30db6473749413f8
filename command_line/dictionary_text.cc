/*
 * Settles whether a dictionary's written forms are CP437 or UTF-8 and, where needed, rebuilds the
 * lexicon in UTF-8. TakeWrittenForms asks EncodingOf for the answer, then makes one pass that both
 * checks the entries and fills a second lexicon. That one replaces the caller's lexicon only once
 * the whole pass has succeeded.
 */
#include "command_line/dictionary_text.h"

#include <string>

#include "command_line/word_encoding.h"
#include "encoding/utf8.h"

namespace command_line {
namespace {

bool IsAscii(std::string_view text) {
  for (const unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::optional<DictionaryEncoding> DictionaryEncodingNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "auto") return DictionaryEncoding::AUTO;
  if (lower == "utf-8" || lower == "utf8") return DictionaryEncoding::UTF8;
  if (lower == "cp437" || lower == "ibm437") return DictionaryEncoding::CP437;
  return std::nullopt;
}

lexicon::TextEncoding EncodingOf(const lexicon::Lexicon& lexicon, DictionaryEncoding choice) {
  using lexicon::TextEncoding;
  if (lexicon.encoding() == TextEncoding::UTF8) return TextEncoding::UTF8;
  if (choice != DictionaryEncoding::AUTO) {
    return choice == DictionaryEncoding::UTF8 ? TextEncoding::UTF8 : TextEncoding::CP437;
  }
  // ASCII bytes mean the same in both encodings, so they settle nothing: "bon" alone, or no entry
  // at all, gives CP437; "bon" with a UTF-8 "été" gives UTF8; one malformed form gives CP437 at
  // once.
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

std::optional<EntryProblem> TakeWrittenForms(lexicon::Lexicon& lexicon, DictionaryEncoding choice) {
  using What = EntryProblem::What;
  const bool convert = lexicon.encoding() == lexicon::TextEncoding::CP437 &&
                       EncodingOf(lexicon, choice) == lexicon::TextEncoding::UTF8;
  lexicon::Lexicon converted(lexicon::TextEncoding::UTF8);
  std::string nfc;
  // The items before an entry's own: the leading ones, and those of the entries before.
  std::size_t items = lexicon.leading_items();
  for (std::size_t i = 0; convert && i < lexicon.leading_items(); ++i) converted.Repeat();
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const std::string_view written = lexicon.Written(e);
    // With 2 leading items and a first entry of 3 items, a problem in the second entry is reported
    // at item 2 + 3 + 1 = 6.
    if (written.empty()) return EntryProblem{What::NO_WRITTEN_FORM, items + 1};
    if (convert) {
      if (EncodeWord(written, lexicon::TextEncoding::UTF8, nfc) != WordEncoding::UTF8) {
        return EntryProblem{What::NOT_UTF8, items + 1};
      }
      lexicon::EntryFields fields = lexicon.Fields(e);
      fields.written = nfc;
      converted.Add(fields);
      // Starts at 1 because Add stands for the entry's first item: an entry of 3 items gets 2
      // repeats.
      for (std::size_t i = 1; i < lexicon.Items(e); ++i) converted.Repeat();
    }
    items += lexicon.Items(e);
  }
  if (convert) lexicon = std::move(converted);
  return std::nullopt;
}

}  // namespace command_line
