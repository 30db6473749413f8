// The whole-dictionary reader of the command-line mode on any file contents, fetched in
// pieces of any size: it either fails with a message naming the file or holds entries
// whose forms are pieces of the file as the entry rules cut them, the same whatever the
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

#include "input/item_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"
#include "command_line/spelling_index.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "lexicon/word_matches.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/string_source.h"

namespace {

// Entries beyond this are read but not answered for: the scan per word is quadratic.
constexpr std::size_t ANSWERED_ENTRIES = 200;

using e2e::StringSource;

// The lexicon, or the message it failed with.
std::optional<dialogue::Lexicon> Read(const std::string& data, std::size_t piece,
                                      std::string& message) {
  StringSource source(data, piece);
  try {
    return dialogue::ReadLexicon(source, "fuzz.txt");
  } catch (const dialogue::DictionaryError& e) {
    message = e.what();
    return std::nullopt;
  }
}

std::string Shape(const dialogue::Lexicon& lexicon) {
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
  const std::optional<dialogue::Lexicon> lexicon = Read(file, piece, message);
  const std::optional<dialogue::Lexicon> whole = Read(file, file.size() + 1, whole_message);
  FUZZ_CHECK(lexicon.has_value() == whole.has_value() && message == whole_message,
             "the same failure whatever the pieces");
  if (!lexicon) {
    FUZZ_CHECK(message.starts_with("fuzz.txt"), "the message names the file");
    return 0;
  }
  FUZZ_CHECK(Shape(*lexicon) == Shape(*whole), "the same entries whatever the pieces");
  FUZZ_CHECK(lexicon->size() > 0, "a lexicon read holds an entry");
  for (std::size_t e = 0; e < lexicon->size(); ++e) {
    const std::string_view phonetic = lexicon->Phonetic(e);
    FUZZ_CHECK(phonetic.size() <= 100 && phonetic.find('/') == std::string_view::npos,
               "a phonetic form is at most 100 characters without a slash");
    FUZZ_CHECK(file.find(std::string(phonetic) + '/' + std::string(lexicon->Written(e))) !=
                   std::string::npos,
               "an entry is a piece of the file");
  }

  if (lexicon->size() > ANSWERED_ENTRIES) return 0;
  dialogue::Matches scanned, indexed;
  for (const dialogue::Rule rule : {dialogue::Rule::SOUND, dialogue::Rule::NEIGHBOUR,
                                    dialogue::Rule::HOMOPHONE, dialogue::Rule::RHYME}) {
    dialogue::LexiconIndex index(*lexicon, rule);
    for (std::size_t e = 0; e < lexicon->size(); ++e) {
      const std::string_view word = lexicon->Written(e);
      dialogue::ScanMatches(*lexicon, rule, word, scanned);
      index.Find(word, indexed);
      FUZZ_CHECK(scanned.found && indexed.found, "every written form is found");
      FUZZ_CHECK(scanned.entries == indexed.entries && scanned.leading == indexed.leading,
                 "the index answers as the scan");
      FUZZ_CHECK(index.Count(word) == dialogue::MatchLines(*lexicon, rule, scanned),
                 "the index counts the scan's lines");
    }
  }

  dialogue::SpellingIndex spelling(*lexicon);
  std::string word;
  for (std::size_t e = 0; e < lexicon->size(); ++e) {
    word.clear();
    dialogue::AppendUtf8FromCp437(word, lexicon->Written(e));
    // As written, its first letter dropped, another letter at its end.
    for (const std::string& asked : {word, word.empty() ? word : word.substr(1), word + "e"}) {
      FUZZ_CHECK(spelling.Suggest(asked) == dialogue::SuggestSpellings(*lexicon, asked),
                 "the spelling index suggests as the look at every entry");
    }
  }
  return 0;
}
