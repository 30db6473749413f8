// One question put to the lexicon: a word (or a pronunciation), the competitors asked
// for, how they are counted, filtered, ordered and shown. The command line's options fill
// it, one per WORD; another front end fills it from its own parameters and hands it to
// QueryRunner (query_runner.h).
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lexicon/competitors.h"

namespace command_line {

// What one row of a listing or one unit of a count stands for.
enum class Unit {
  WORD,           // a written form, however many entries it has
  PRONUNCIATION,  // a phonetic form, with the written forms that sound so
  ENTRY,          // an entry; under sound an entry as often as the items that stand for it
};

enum class Order { DICTIONARY, FREQUENCY, ALPHA };

enum class Report {
  LIST,   // the matches, one a row
  COUNT,  // their number
  TABLE,  // the word's measures
};

// Syllables from min to max, both included.
struct SyllableRange {
  int min = 0;
  int max = INT_MAX;
  friend bool operator==(const SyllableRange&, const SyllableRange&) = default;
};

// Minimal pairs: a against b at one position (phoneme code).
struct Contrast {
  char a;
  char b;
  friend bool operator==(const Contrast&, const Contrast&) = default;
};

struct Query {
  // A spelling in UTF-8, or "/CODE/": a pronunciation in the phoneme code (IPA with ipa).
  std::string word;
  // Every entry of the dictionary instead of a word's competitors (the word is unused):
  // what the filters keep, or with contrast every minimal pair.
  bool whole_lexicon = false;
  lexicon::Relation relation = lexicon::Relation::SOUND;
  lexicon::RelationParameters parameters;
  std::optional<Contrast> contrast;  // instead of relation
  Unit unit = Unit::WORD;
  bool ignore_case = false;  // a word not found as typed is looked up without letter case
  bool ipa = false;          // pronunciations read and shown in IPA

  // Filters of the matches.
  std::optional<SyllableRange> syllables;
  std::vector<std::string> classes;  // word-class codes, any of them
  std::optional<double> min_frequency;
  std::string where;  // POSIX extended regex over the phoneme code; V a vowel, C a consonant

  Order order = Order::DICTIONARY;
  std::optional<std::size_t> limit;

  Report report = Report::LIST;
  bool phonemes = false;   // the phonetic form after each match
  bool long_rows = false;  // class, frequency and what changed
  bool header = false;     // a row of column names first
};

}  // namespace command_line
