// The shipped data/dico.txt against readings of standard French written out by hand
// (gold_pronunciations.txt, grouped by the cases that readers get wrong). A word matches
// when every word it spells has an entry with one of its accepted readings, and no entry
// of it reads otherwise. The misses are printed so that a rebuilt file shows what it lost.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/entry_parser.h"

namespace lexicon {
namespace {

constexpr double MATCH_SHARE_LIMIT = 0.98;

// One word of a gold line: the class codes it may carry (empty: any) and its readings.
struct Word {
  std::set<std::string> classes;
  std::set<std::string> readings;
};

struct GoldLine {
  std::string written;  // CP437, as the dictionary spells it
  std::string text;     // the line as written, for the report
  std::vector<Word> words;
};

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos;
       start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string ToCp437(const std::string& utf8) {
  iconv_t converter = iconv_open("CP437", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size(), '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size();
  size_t room = out.size();
  const size_t result = iconv(converter, &from, &left, &to, &room);
  iconv_close(converter);
  EXPECT_NE(result, static_cast<size_t>(-1)) << "not in CP437: " << utf8;
  out.resize(out.size() - room);
  return out;
}

// "fils NM,NA=fil + NM,NA=fis": the written form, then words joined by " + ", each with
// optional class codes before "=" and readings joined by "|".
GoldLine ParseGoldLine(const std::string& line) {
  GoldLine gold;
  gold.text = line;
  const size_t blank = line.find(' ');
  gold.written = ToCp437(line.substr(0, blank));
  for (const std::string& part : Split(line.substr(blank + 1), " + ")) {
    Word word;
    std::string readings = part;
    if (const size_t equals = part.find('='); equals != std::string::npos) {
      for (const std::string& code : Split(part.substr(0, equals), ","))
        word.classes.insert(code);
      readings = part.substr(equals + 1);
    }
    for (const std::string& reading : Split(readings, "|")) word.readings.insert(reading);
    gold.words.push_back(word);
  }
  return gold;
}

std::vector<GoldLine> ReadGold() {
  std::ifstream in(std::string(VOXIBAR_SOURCE_DIR) + "/tests/lexicon/gold_pronunciations.txt");
  std::vector<GoldLine> gold;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("#") || line.starts_with("==")) continue;
    gold.push_back(ParseGoldLine(line));
  }
  return gold;
}

struct Reading {
  std::string word_class;
  std::string phonetic;
};

// {written form: its entries} of the shipped file.
std::map<std::string, std::vector<Reading>> ReadDictionary() {
  std::ifstream in(std::string(VOXIBAR_SOURCE_DIR) + "/data/dico.txt", std::ios::binary);
  std::map<std::string, std::vector<Reading>> entries;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    CurrentEntry parsed;
    parsed.Take(line);
    const Entry entry = parsed.ToEntry();
    entries[entry.written].push_back({line.substr(0, 2), entry.phonetic});
  }
  return entries;
}

bool Fits(const Reading& reading, const Word& word) {
  return (word.classes.empty() || word.classes.count(reading.word_class) > 0) &&
         word.readings.count(reading.phonetic) > 0;
}

bool Matches(const GoldLine& gold, const std::vector<Reading>& found) {
  for (const Word& word : gold.words) {
    bool has = false;
    for (const Reading& reading : found) has = has || Fits(reading, word);
    if (!has) return false;
  }
  for (const Reading& reading : found) {
    bool fits = false;
    for (const Word& word : gold.words) fits = fits || Fits(reading, word);
    if (!fits) return false;
  }
  return true;
}

TEST(GoldPronunciations, ParsesWordsClassesAndAlternatives) {
  const GoldLine gold = ParseGoldLine("est VB=E|e + NM,NA,AJ=Est");
  EXPECT_EQ(gold.written, "est");
  ASSERT_EQ(gold.words.size(), 2u);
  EXPECT_EQ(gold.words[0].classes, (std::set<std::string>{"VB"}));
  EXPECT_EQ(gold.words[0].readings, (std::set<std::string>{"E", "e"}));
  EXPECT_EQ(gold.words[1].classes, (std::set<std::string>{"NM", "NA", "AJ"}));
  EXPECT_EQ(ParseGoldLine("\xc3\xa9t\xc3\xa9 ete").written, "\x82t\x82");  // été
}

TEST(GoldPronunciations, EveryWordOfAFormNeedsItsOwnEntryAndNoOtherReading) {
  const GoldLine fils = ParseGoldLine("fils NM=fil + NM=fis");
  const struct {
    std::vector<Reading> found;
    bool matches;
  } cases[] = {
      {{{"NM", "fil"}, {"NM", "fis"}}, true},
      {{{"NM", "fis"}}, false},                       // the threads are missing
      {{{"NM", "fil"}, {"NM", "fis"}, {"VB", "fi"}}, false},  // a reading of no word
      {{{"VB", "fil"}, {"NM", "fis"}}, false},        // the class of another word
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Matches(fils, c.found), c.matches);
}

TEST(GoldPronunciations, TheShippedFileReadsAlmostAllOfThemRight) {
  const std::vector<GoldLine> gold = ReadGold();
  ASSERT_GE(gold.size(), 300u);
  const auto dictionary = ReadDictionary();
  ASSERT_FALSE(dictionary.empty()) << "data/dico.txt is missing or empty";
  std::ostringstream misses;
  std::ostringstream absent;
  int present = 0;
  int matched = 0;
  int missing = 0;
  for (const GoldLine& line : gold) {
    auto it = dictionary.find(line.written);
    // A gold word the file does not hold is a matter of word choice, reported apart.
    if (it == dictionary.end()) {
      ++missing;
      absent << ' ' << line.text.substr(0, line.text.find(' '));
      continue;
    }
    ++present;
    if (Matches(line, it->second)) {
      ++matched;
      continue;
    }
    misses << "  " << line.text << "  ->";
    for (const Reading& reading : it->second)
      misses << ' ' << reading.word_class << '=' << reading.phonetic;
    misses << '\n';
  }
  const double share = static_cast<double>(matched) / present;
  std::printf("gold readings: %d of %d held words match (%.1f %%); %d not held:%s\n%s",
              matched, present, 100.0 * share, missing, absent.str().c_str(),
              misses.str().c_str());
  EXPECT_GE(share, MATCH_SHARE_LIMIT) << misses.str();
}

}  // namespace
}  // namespace lexicon
