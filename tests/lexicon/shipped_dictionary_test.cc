// The shipped data/dico.txt: every line is one well-formed item that the program's parser
// splits as intended, the phonetic forms use only the documented phoneme code, the written
// forms only CP437 letters, and everyday words have the sound-alikes a French speaker
// expects under the program's own comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/entry_parser.h"
#include "lexicon/phonetic_comparison.h"

namespace lexicon {
namespace {

constexpr std::string_view PHONEME_CODES = "aeEioOuy29#5@31pbtdkgfvszSZmnNGlRjw8";
const std::set<std::string> CLASS_CODES = {"VB", "NA", "NM", "AJ", "AV", "PN",
                                           "DT", "PR", "CJ", "IJ", "NU"};

// CP437 letters of French words, each with the plain letter it sorts under.
const std::map<unsigned char, char>& AccentedLetters() {
  static const std::map<unsigned char, char> letters = {
      {0x85, 'a'}, {0x83, 'a'}, {0x84, 'a'}, {0x82, 'e'}, {0x8A, 'e'}, {0x88, 'e'},
      {0x89, 'e'}, {0x8C, 'i'}, {0x8B, 'i'}, {0x93, 'o'}, {0x94, 'o'}, {0x97, 'u'},
      {0x96, 'u'}, {0x81, 'u'}, {0x98, 'y'}, {0x87, 'c'}, {0xA4, 'n'}, {0xA0, 'a'},
      {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'}, {0x90, 'e'}, {0x80, 'c'}};
  return letters;
}

// The letters of a written form without accents, hyphens and apostrophes: the first level
// of the French dictionary order.
std::string Folded(std::string_view written) {
  std::string folded;
  for (unsigned char c : written) {
    if (c >= 'a' && c <= 'z') {
      folded += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      folded += static_cast<char>(c - 'A' + 'a');
    } else if (auto it = AccentedLetters().find(c); it != AccentedLetters().end()) {
      folded += it->second;
    }
  }
  return folded;
}

bool IsWrittenByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '-' ||
         AccentedLetters().count(c) > 0;
}

struct Line {
  std::string text;  // without its CR LF
  Entry entry;       // as the program parses it
};

class ShippedDictionary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(std::string(VOXIBAR_SOURCE_DIR) + "/data/dico.txt", std::ios::binary);
    bytes_ = new std::string(std::istreambuf_iterator<char>(in), {});
    lines_ = new std::vector<Line>;
    by_word_ = new std::map<std::string, std::string>;
    size_t start = 0;
    while (start < bytes_->size()) {
      const size_t end = bytes_->find("\r\n", start);
      if (end == std::string::npos) break;
      Line line{bytes_->substr(start, end - start), {}};
      CurrentEntry parsed;
      parsed.Take(line.text);
      line.entry = parsed.ToEntry();
      lines_->push_back(line);
      start = end + 2;
    }
    for (const Line& line : *lines_) by_word_->emplace(line.entry.written, line.entry.phonetic);
  }
  static void TearDownTestSuite() {
    delete bytes_;
    delete lines_;
    delete by_word_;
  }

  // The phonetic form of word (written in CP437), or "" with a failure when it is missing.
  static std::string Phonetic(const std::string& word) {
    auto it = by_word_->find(word);
    if (it != by_word_->end()) return it->second;
    ADD_FAILURE() << "not in the dictionary: " << word;
    return "";
  }

  static std::string* bytes_;
  static std::vector<Line>* lines_;
  static std::map<std::string, std::string>* by_word_;
};

std::string* ShippedDictionary::bytes_ = nullptr;
std::vector<Line>* ShippedDictionary::lines_ = nullptr;
std::map<std::string, std::string>* ShippedDictionary::by_word_ = nullptr;

TEST_F(ShippedDictionary, HoldsExactlyTheEntryCountOfCrLfLines) {
  ASSERT_FALSE(bytes_->empty()) << "data/dico.txt is missing or empty";
  EXPECT_EQ(static_cast<int>(lines_->size()), ENTRY_COUNT);
  // Every CR and LF belongs to a CR LF pair, the last line ends with one too, and no
  // end-of-file mark cuts the file short.
  EXPECT_EQ(std::count(bytes_->begin(), bytes_->end(), '\r'), ENTRY_COUNT);
  EXPECT_EQ(std::count(bytes_->begin(), bytes_->end(), '\n'), ENTRY_COUNT);
  EXPECT_TRUE(bytes_->ends_with("\r\n"));
  EXPECT_EQ(bytes_->find('\x1A'), std::string::npos);
}

TEST_F(ShippedDictionary, EveryLineIsOneItemThatParsesIntoItsTwoHalves) {
  for (const Line& line : *lines_) {
    SCOPED_TRACE(line.text);
    // One item per line: no comma, no leading blank or double quote, within the item limit.
    ASSERT_LE(line.text.size(), 255u);
    ASSERT_EQ(line.text.find(','), std::string::npos);
    ASSERT_GE(line.text.size(), 5u);
    ASSERT_NE(line.text[0], ' ');
    ASSERT_NE(line.text[0], '"');
    EXPECT_EQ(CLASS_CODES.count(line.text.substr(0, 2)), 1u);
    // The first "/" after the class code separates the halves, as the parser finds it.
    const size_t slash = line.text.find('/', 2);
    ASSERT_NE(slash, std::string::npos);
    EXPECT_EQ(line.entry.phonetic, line.text.substr(2, slash - 2));
    EXPECT_EQ(line.entry.written, line.text.substr(slash + 1));
  }
}

TEST_F(ShippedDictionary, PhoneticFormsUseOnlyTheDocumentedCode) {
  std::set<char> used;
  for (const Line& line : *lines_) {
    SCOPED_TRACE(line.text);
    const std::string& phonetic = line.entry.phonetic;
    ASSERT_FALSE(phonetic.empty());
    // At most 48 phonemes, the limit the generator keeps to (tools/dicomake/phonemes.py).
    ASSERT_LE(phonetic.size(), 48u);
    for (char c : phonetic) {
      ASSERT_NE(PHONEME_CODES.find(c), std::string_view::npos) << "code " << c;
      used.insert(c);
    }
  }
  // Every vowel and consonant of French occurs somewhere; a mapping that lost one (all
  // nasals of bon turned into o, say) would show here. Only the ng of loanwords is rare.
  for (char c : PHONEME_CODES) {
    if (c == 'G') continue;
    EXPECT_EQ(used.count(c), 1u) << "code " << c << " never used";
  }
}

// A written form that spells several words (fils, est) has one entry per reading, side by
// side, at most three; the same reading twice would only list the word twice.
TEST_F(ShippedDictionary, WrittenFormsAreCp437LettersAndRepeatOnlyForAnotherReading) {
  std::set<std::string> seen;
  std::set<std::string> readings;
  std::string previous;
  int repeats = 0;
  for (const Line& line : *lines_) {
    SCOPED_TRACE(line.text);
    const std::string& written = line.entry.written;
    ASSERT_FALSE(written.empty());
    for (unsigned char c : written) ASSERT_TRUE(IsWrittenByte(c)) << "byte " << int{c};
    if (written == previous) {
      EXPECT_LT(++repeats, 3) << "more than three readings";
    } else {
      EXPECT_TRUE(seen.insert(written).second) << "apart from its other entries";
      repeats = 0;
      readings.clear();
    }
    EXPECT_TRUE(readings.insert(line.entry.phonetic).second) << "the same reading twice";
    previous = written;
  }
}

TEST_F(ShippedDictionary, IsInFrenchDictionaryOrderOverTheWholeAlphabet) {
  std::array<int, 26> initials{};
  std::string previous;
  for (const Line& line : *lines_) {
    const std::string folded = Folded(line.entry.written);
    ASSERT_FALSE(folded.empty()) << line.text;
    // Accents, hyphens and apostrophes do not count at the first level: côte sorts
    // with cote, not after z.
    EXPECT_LE(previous, folded) << line.text;
    previous = folded;
    ++initials[folded[0] - 'a'];
  }
  for (int letter = 0; letter < 26; ++letter) {
    SCOPED_TRACE(std::string(1, static_cast<char>('a' + letter)));
    EXPECT_GE(initials[letter], 20);  // even w, x and y have a few dozen words
  }
  for (char common : std::string_view("abcdefgilmnoprstv")) {
    EXPECT_GE(initials[common - 'a'], 800) << common;
  }
}

// Pronunciations that exercise each tricky part of the code: the four nasals, schwa,
// both eu vowels, the glide of huit, gn at the end of a word, the final ll of fille.
TEST_F(ShippedDictionary, EverydayWordsHaveTheirFrenchPronunciation) {
  const std::map<std::string, std::string> expected = {
      {"bon", "b3"},      {"pain", "p5"},         {"banc", "b@"},    {"brun", "bR1"},
      {"petit", "p#ti"},  {"peu", "p2"},          {"peur", "p9R"},   {"huit", "8it"},
      {"nuit", "n8i"},    {"cruel", "kRyEl"},     {"chat", "Sa"},    {"rouge", "RuZ"},
      {"fille", "fij"},   {"montagne", "m3taN"},  {"oui", "wi"},     {"maison", "mEz3"},
      {"parler", "paRle"}, {"fleur", "fl9R"},     {"coeur", "k9R"},  {"jour", "ZuR"},
  };
  for (const auto& [word, phonetic] : expected) EXPECT_EQ(Phonetic(word), phonetic) << word;
}

TEST_F(ShippedDictionary, EverydayWordsHaveTheSoundAlikesAFrenchSpeakerExpects) {
  struct Case {
    std::string word;
    std::vector<std::string> alike;
    std::vector<std::string> not_alike;
  };
  const std::vector<Case> cases = {
      {"bon", {"don", "son", "ton", "bond", "bons", "long", "bain"}, {"pain", "bonbon"}},
      {"pain", {"bain", "main", "vin", "pin", "faim", "pont"}, {"bon", "peintre"}},
      {"chat", {"rat", "chant", "cas", "chaud", "chatte"}, {"chien", "chaton"}},
      // The closed o of rose: read open, it would list rosse and robe instead of these.
      {"rose", {"pause", "cause", "r\x93le", "ros\x82", "rase", "ruse"}, {"rosse", "robe"}},
      // The r of the noun: read as an infinitive ending, mer would list mes and me.
      {"mer", {"m\x8Are", "maire", "fer", "mur", "mort", "merle"}, {"mes", "merci"}},
      // A final ou is the vowel u, and fouet keeps its glide.
      {"fou", {"fous", "feu", "mou", "sou", "four", "foule"}, {"fouet", "foin"}},
      {"maison", {"raison", "saison", "maisons"}, {"main", "mais"}},
      {"fleur", {"pleur", "flair", "fleuve"}, {"feu", "fleurir"}},
      {"rouge", {"bouge", "rage", "route"}, {"rond", "rire"}},
      {"parler", {"parl\x82", "parlez", "perler"}, {"parole", "parc"}},  // parlé
      {"petit", {"petite", "petits"}, {"petitesse", "p\x82tard"}},       // pétard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string& target = Phonetic(c.word);
    for (const std::string& word : c.alike)
      EXPECT_TRUE(WithinOnePhoneme(target, Phonetic(word))) << word << " " << Phonetic(word);
    for (const std::string& word : c.not_alike)
      EXPECT_FALSE(WithinOnePhoneme(target, Phonetic(word))) << word << " " << Phonetic(word);
  }
}

}  // namespace
}  // namespace lexicon
