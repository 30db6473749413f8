// The whole-dictionary reader of the command-line mode on any file contents, fetched in
// pieces of any size: it either fails naming the file or holds entries (of a dico.txt:
// forms that are pieces of the file as the entry rules cut them), the same whatever the
// pieces; and on what it holds, the index built once answers every written form under
// every rule as the scan of every entry does, and the spelling index suggests for every
// written form and for it misspelt what the look at every entry suggests.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command_line/spelling_index.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "input/block_source.h"
#include "input/item_reader.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"
#include "lexicon/word_matches.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/piece_source.h"

namespace {

// Entries beyond this are read but not answered for: the scan per word is quadratic.
constexpr std::size_t ANSWERED_ENTRIES = 200;

using fuzz::PieceSource;

// The lexicon, or the message it failed with.
std::optional<lexicon::Lexicon> Read(const std::string& data, std::size_t piece,
                                     std::string& message) {
  PieceSource source(data, piece);
  try {
    return lexicon::ReadLexicon(source, "fuzz.txt");
  } catch (const lexicon::DictionaryError& e) {
    message = e.name();
    return std::nullopt;
  }
}

std::string Shape(const lexicon::Lexicon& lexicon) {
  std::string shape = std::to_string(lexicon.leading_items());
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    shape += '\n';
    shape += lexicon.Phonetic(e);
    shape += '/';
    shape += lexicon.Written(e);
    shape += ' ' + std::to_string(lexicon.Items(e));
  }
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(1, 70000);
  const std::string file = in.ConsumeRemainingBytesAsString();

  std::string message, whole_message;
  const std::optional<lexicon::Lexicon> lexicon = Read(file, piece, message);
  const std::optional<lexicon::Lexicon> whole = Read(file, file.size() + 1, whole_message);
  FUZZ_CHECK(lexicon.has_value() == whole.has_value() && message == whole_message,
             "the same failure whatever the pieces");
  if (!lexicon) {
    FUZZ_CHECK(message.starts_with("fuzz.txt"), "the message names the file");
    return 0;
  }
  FUZZ_CHECK(Shape(*lexicon) == Shape(*whole), "the same entries whatever the pieces");
  FUZZ_CHECK(lexicon->size() > 0, "a lexicon read holds an entry");
  // A lexicon table's entries are checked by the lexicon_table target; a dico.txt's here.
  const bool table = lexicon->encoding() == lexicon::TextEncoding::UTF8;
  for (std::size_t e = 0; e < lexicon->size() && !table; ++e) {
    const std::string_view phonetic = lexicon->Phonetic(e);
    FUZZ_CHECK(phonetic.size() <= 100 && phonetic.find('/') == std::string_view::npos,
               "a phonetic form is at most 100 characters without a slash");
    FUZZ_CHECK(file.find(std::string(phonetic) + '/' + std::string(lexicon->Written(e))) !=
                   std::string::npos,
               "an entry is a piece of the file");
  }

  if (lexicon->size() > ANSWERED_ENTRIES) return 0;
  lexicon::Matches scanned, indexed;
  for (const lexicon::Rule rule : {lexicon::Rule::SOUND, lexicon::Rule::NEIGHBOUR,
                                   lexicon::Rule::HOMOPHONE, lexicon::Rule::RHYME}) {
    lexicon::LexiconIndex index(*lexicon, rule);
    for (std::size_t e = 0; e < lexicon->size(); ++e) {
      const lexicon::Query word = lexicon::Query::Word(lexicon->Written(e));
      lexicon::ScanMatches(*lexicon, rule, word, scanned);
      index.Find(word, indexed);
      FUZZ_CHECK(scanned.found && indexed.found, "every written form is found");
      FUZZ_CHECK(scanned.entries == indexed.entries && scanned.leading == indexed.leading,
                 "the index answers as the scan");
      FUZZ_CHECK(index.Count(word) == lexicon::MatchLines(*lexicon, rule, scanned),
                 "the index counts the scan's lines");
    }
  }

  command_line::SpellingIndex spelling(*lexicon);
  std::string word;
  for (std::size_t e = 0; e < lexicon->size(); ++e) {
    word.clear();
    command_line::AppendDictionaryText(word, lexicon->Written(e), lexicon->encoding());
    // As written, its first letter dropped, another letter at its end.
    for (const std::string& asked : {word, word.empty() ? word : word.substr(1), word + "e"}) {
      FUZZ_CHECK(spelling.Suggest(asked) == command_line::SuggestSpellings(*lexicon, asked),
                 "the spelling index suggests as the look at every entry");
    }
  }
  return 0;
}
