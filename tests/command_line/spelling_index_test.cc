// The spelling index against the look at every entry (SuggestSpellings, the reference):
// the same entries in the same order for misspellings of every kind the distance counts,
// on a slice of the shipped dictionary dense in close forms and on a fixture of the
// corners (forms alike but for accents and case, doubled letters, one written form with
// two readings, long forms on both sides of the index's length bound, an empty form).
#include "command_line/spelling_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "encoding/utf8.h"
#include "tests/support/string_source.h"

namespace command_line {
namespace {

using e2e::StringSource;
using lexicon::Lexicon;
using lexicon::ReadLexicon;

// Misspellings of word (UTF-8): each letter deleted, replaced, doubled and swapped with
// the next, two edits at once, and the whole in capitals; codepoint-wise, so that the
// accented letters are edited as letters.
std::vector<std::string> Misspellings(const std::string& word, std::mt19937& random) {
  const std::u32string letters = encoding::CodePoints(word).value_or(std::u32string());
  std::vector<std::u32string> edits;
  const std::u32string alphabet = U"aeioustrnl\u00e9\u00e8x";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    std::u32string e = letters;
    edits.push_back(e.erase(i, 1));
    e = letters;
    e[i] = alphabet[random() % alphabet.size()];
    edits.push_back(e);
    e = letters;
    edits.push_back(e.insert(i, 1, letters[i]));
    if (i + 1 < letters.size()) {
      e = letters;
      std::swap(e[i], e[i + 1]);
      edits.push_back(e);
    }
  }
  // Two edits: one replaced, one deleted further on; and a letter added at each end.
  if (letters.size() > 2) {
    std::u32string e = letters;
    e[0] = alphabet[random() % alphabet.size()];
    edits.push_back(e.erase(e.size() - 1));
  }
  edits.push_back(U"q" + letters + U"z");
  std::vector<std::string> words;
  for (const std::u32string& e : edits) {
    std::string utf8;
    for (const char32_t c : e) {
      if (c < 0x80) {
        utf8.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        utf8.push_back(static_cast<char>(0xC0 | c >> 6));
        utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        utf8.push_back(static_cast<char>(0xE0 | c >> 12));
        utf8.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    words.push_back(utf8);
  }
  std::string upper = word;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  words.push_back(upper);
  return words;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  AppendUtf8FromCp437(out, cp437);
  return out;
}

void ExpectSameAsScan(const Lexicon& lexicon, const std::vector<std::string>& words) {
  SpellingIndex index(lexicon);
  ASSERT_TRUE(index.filed());
  std::size_t suggested = 0;
  for (const std::string& word : words) {
    const std::vector<std::uint32_t> scanned = SuggestSpellings(lexicon, word);
    suggested += scanned.empty() ? 0 : 1;
    ASSERT_EQ(index.Suggest(word), scanned) << word;
  }
  // The words are close to the lexicon's: most have suggestions, so the ranks are tested.
  EXPECT_GT(suggested, words.size() / 2);
}

// Every entry of the shipped dictionary from "ma" to "mo" (words of every length, many
// close to one another), misspelt in every way on every 50th of them.
TEST(SpellingIndexTest, AnswersAsTheScanOnShippedWords) {
  std::ifstream file(VOXIBAR_SOURCE_DIR "/data/dico.txt", std::ios::binary);
  const std::string dico{std::istreambuf_iterator<char>(file), {}};
  std::string slice;
  for (std::size_t at = 0; at < dico.size();) {
    const std::size_t end = dico.find('\n', at) + 1;
    const std::string line = dico.substr(at, end - at);
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && line.compare(slash + 1, 2, "ma") >= 0 &&
        line.compare(slash + 1, 2, "mo") <= 0) {
      slice += line;
    }
    at = end;
  }
  StringSource source(slice);
  const Lexicon lexicon = ReadLexicon(source, "slice");
  ASSERT_GT(lexicon.size(), 2000u);
  std::mt19937 random(21);
  std::vector<std::string> words;
  for (std::size_t e = 0; e < lexicon.size(); e += 50) {
    for (std::string& w : Misspellings(Utf8(lexicon.Written(e)), random)) words.push_back(w);
  }
  ExpectSameAsScan(lexicon, words);
}

TEST(SpellingIndexTest, AnswersAsTheScanOnCorners) {
  // CP437: é 82h, è 8Ah, É 90h. Twenty letters is the longest form the index files.
  const std::string twenty = "anticonstitutionnels";
  const std::string twenty_two = "anticonstitutionnelles";
  StringSource source(
      "NMmEr/m\x8are\r\n"
      "NMmEr/mere\r\n"
      "NMmEr/M\x8aRE\r\n"
      "NMmar/mare\r\n"
      "NMbEl/belle\r\n"
      "NMbEl/bele\r\n"
      "NMbEl/bel\r\n"
      "NMfil/fils\r\n"
      "NMfis/fils\r\n"
      "NMfil/fil\r\n"
      "NMete/\x90t\x82\r\n"
      "NMkoeR/coeur\r\n"
      "NMa/a\r\n"
      "NMa/\r\n"
      "NMab/ab\r\n"
      "NMaaaa/aaaa\r\n"
      "NMaa/aaaaaa\r\n"
      "NMx/" + twenty + "\r\n"
      "NMx/" + twenty.substr(0, 19) + "\r\n"
      "NMx/" + twenty + "s\r\n"
      "NMx/" + twenty_two + "\r\n"
      "NMx/" + twenty_two + "s\r\n"
      "NMx/" + twenty_two + "ss\r\n");
  const Lexicon lexicon = ReadLexicon(source, "corners");
  std::mt19937 random(21);
  std::vector<std::string> words = {"c\xc5\x93ur", "ETE", "b", "aaa", "aaaaa", "aa", "\xcc\x81"};
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    for (std::string& w : Misspellings(Utf8(lexicon.Written(e)), random)) words.push_back(w);
  }
  ExpectSameAsScan(lexicon, words);
}

// Words far from every form, of every length up to far beyond the longest form: nothing
// suggested, by the index as by the scan.
TEST(SpellingIndexTest, NothingForWordsFarFromEveryForm) {
  StringSource source("NMbo/beau\r\nNMbol/bol\r\nNMx/anticonstitutionnellement\r\n");
  const Lexicon lexicon = ReadLexicon(source, "fixture");
  SpellingIndex index(lexicon);
  for (const std::size_t size : {1, 5, 20, 22, 40, 1000}) {
    const std::string word(size, 'z');
    EXPECT_EQ(index.Suggest(word), SuggestSpellings(lexicon, word)) << size;
    EXPECT_TRUE(index.Suggest(word).empty()) << size;
  }
  EXPECT_TRUE(index.Suggest("b\xff").empty());
}

// Every form longer than the index files: nothing filed, the long forms measured.
TEST(SpellingIndexTest, OnlyLongForms) {
  StringSource source("NMx/anticonstitutionnellement\r\nNMx/anticonstitutionnelles\r\n");
  const Lexicon lexicon = ReadLexicon(source, "fixture");
  SpellingIndex index(lexicon);
  for (const std::string word : {"anticonstitutionelement", "anticonstitutionnels", "a"}) {
    EXPECT_EQ(index.Suggest(word), SuggestSpellings(lexicon, word)) << word;
  }
  EXPECT_EQ(index.Suggest("anticonstitutionelement").size(), 1u);
}

}  // namespace
}  // namespace command_line
