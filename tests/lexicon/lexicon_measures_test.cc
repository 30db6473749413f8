// The table's measures checked against computations written here from their definitions
// alone: on a small lexicon by brute force (every pair of entries, an edit distance by
// dynamic programming), for every word, unit, onset and rhyme size; and on the shipped
// dictionary, too large for pairs, through hash maps of one-edit variants, onsets,
// endings and prefixes.
#include "lexicon/lexicon_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"

namespace lexicon {
namespace {

// One byte per vowel sound of the phonetic code. Syllable counts and rhyme parts below both rest
// on this list, so a vowel absent from it would shift both.
constexpr std::string_view VOWELS = "aeEioOuy29#5@31";

// A written form under test. WordsOf gives each at least one entry and one reading, so front() is
// valid on both; the first reading alone decides syllables and uniqueness point.
struct Word {
  std::vector<std::uint32_t> entries;
  std::vector<std::string> readings;
};

// Every written form with its entries and distinct readings, in dictionary order.
std::vector<Word> WordsOf(const Lexicon& lexicon) {
  std::vector<Word> words;
  // Holds positions in words, not pointers, since emplace_back may move the elements. A new form
  // gets words.size(), the very place the emplace_back below fills.
  std::map<std::string, std::size_t> at;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    const auto [it, fresh] = at.try_emplace(std::string(lexicon.Written(e)), words.size());
    if (fresh) words.emplace_back();
    Word& w = words[it->second];
    w.entries.push_back(e);
    const std::string r(lexicon.Phonetic(e));
    if (std::find(w.readings.begin(), w.readings.end(), r) == w.readings.end()) {
      w.readings.push_back(r);
    }
  }
  return words;
}

// Edit distance kept in a single row: before step i, row[j] is the distance from the first i - 1
// letters of a to the first j of b. For "b3" and "b3d" the row goes 0 1 2 3, then 1 0 1 2, then 2
// 1 0 1, and the result is 1.
std::size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten: the old row[j] is the diagonal of the next column, where a
      // substitution or a match starts from.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The rhyme part: "b3d" gives "3d", "kRje" gives "e". A form without a vowel, such as "S", gives
// "", which callers must rule out, or all such forms would rhyme together.
std::string LastVowelOn(const std::string& form) {
  const std::size_t at = form.find_last_of(VOWELS);
  return at == std::string::npos ? std::string() : form.substr(at);
}

// Number of equal letters counted from the end, at most the shorter length: 2 for "b3" and "b3b3",
// 1 for "b3" and "d3".
std::size_t CommonEnd(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

// Counts of the entries that pass, in unit: distinct written forms, phonetic forms, or all.
template <class Pass>
std::size_t CountOf(const Lexicon& lexicon, CountUnit unit, Pass pass) {
  // The set merges repeats. The homophones of fils in the fixture, fil and file, are two words and
  // two entries but one pronunciation, "fil".
  std::set<std::string> units;
  std::size_t entries = 0;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    if (!pass(e)) continue;
    ++entries;
    units.insert(std::string(unit == CountUnit::WORD ? lexicon.Written(e) : lexicon.Phonetic(e)));
  }
  return unit == CountUnit::ENTRY ? entries : units.size();
}

// Applies each definition to every entry in turn. A relation holds when any reading of the word
// has it with the entry's form, and entries spelled like the word itself are left out of all but
// the uniqueness point.
WordMeasures BruteForce(const Lexicon& lexicon, const Word& word, CountUnit unit,
                        RelationParameters p) {
  const std::string own(lexicon.Written(word.entries.front()));
  const auto other = [&](std::uint32_t e) { return lexicon.Written(e) != own; };
  const auto form = [&](std::uint32_t e) { return std::string(lexicon.Phonetic(e)); };
  const auto homophone = [&](std::uint32_t e) {
    return std::count(word.readings.begin(), word.readings.end(), form(e)) > 0;
  };
  const auto any = [&](auto test) {
    // test is captured by copy because the returned lambda outlives this parameter; word and form
    // live as long as BruteForce, so references do.
    return [&, test](std::uint32_t e) {
      return std::any_of(word.readings.begin(), word.readings.end(),
                         [&](const std::string& r) { return test(r, form(e)); });
    };
  };
  WordMeasures m;
  const std::string& first = word.readings.front();
  m.syllables = static_cast<int>(std::count_if(first.begin(), first.end(), [](char c) {
    return VOWELS.find(c) != std::string_view::npos;
  }));
  m.homophones = CountOf(lexicon, unit, [&](std::uint32_t e) { return other(e) && homophone(e); });
  // A homophone by one reading is no neighbour by another: "fil" is one edit from "fis", yet for
  // fils, read both ways, an entry "fil" counts as a homophone only.
  const auto neighbour_of = [&](auto kind) {
    const auto related = any(kind);
    return CountOf(lexicon, unit, [&](std::uint32_t e) {
      return other(e) && !homophone(e) && related(e);
    });
  };
  m.neighbours = neighbour_of([](const std::string& r, const std::string& f) { return Distance(r, f) == 1; });
  m.substitutions = neighbour_of([](const std::string& r, const std::string& f) {
    return f.size() == r.size() && Distance(r, f) == 1;
  });
  m.additions = neighbour_of([](const std::string& r, const std::string& f) {
    return f.size() == r.size() + 1 && Distance(r, f) == 1;
  });
  m.deletions = neighbour_of([](const std::string& r, const std::string& f) {
    return f.size() + 1 == r.size() && Distance(r, f) == 1;
  });
  // A reading shorter than the onset is used whole. The empty one is refused, since every form
  // starts with "". Homophones do count: with onset 2, bon has bons, bond, bombe and bonbon.
  const auto cohort = any([&](const std::string& r, const std::string& f) {
    return !r.empty() && f.starts_with(r.substr(0, std::min(p.onset, r.size())));
  });
  m.cohort = CountOf(lexicon, unit, [&](std::uint32_t e) { return other(e) && cohort(e); });
  // The rhyme parts must be equal and the common end at least p.rhyme letters long. With a minimum
  // of 2, bon keeps bons and bonbon but loses don, which shares only "3".
  const auto rhyme = any([&](const std::string& r, const std::string& f) {
    return !LastVowelOn(r).empty() && LastVowelOn(r) == LastVowelOn(f) && CommonEnd(r, f) >= p.rhyme;
  });
  m.rhymes = CountOf(lexicon, unit, [&](std::uint32_t e) { return other(e) && rhyme(e); });
  // The value kept when even the whole form starts another one. An empty first reading skips the
  // loop and gets 1.
  m.uniqueness_point = first.size() + 1;
  for (std::size_t k = 1; k <= first.size(); ++k) {
    const std::string start = first.substr(0, k);
    bool shared = false;
    for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
      // Compared by form, not by spelling: homophones never delay the point, but another reading
      // of the same word does. For fils, "f" and "fi" also start "fis", so the point is 3.
      shared = shared || (form(e) != first && form(e).starts_with(start));
    }
    if (!shared) {
      m.uniqueness_point = k;
      break;
    }
  }
  return m;
}

// A small lexicon with the awkward cases: a written form with two readings (fils), homophones,
// one-letter readings, forms that start others, and a form without a vowel (chut). Hand-checked
// values below depend on these entries, so adding one can change them.
Lexicon Fixture() {
  Lexicon lexicon;
  // Pairs are phonetic form first, as Add takes them. Accented letters are CP437 bytes: \x82 is é
  // and \x85 is à.
  for (const auto& [phonetic, written] : std::vector<std::pair<std::string, std::string>>{
           {"b3", "bon"},   {"b3", "bons"},   {"b3d", "bond"},   {"d3", "don"},
           {"p3", "pont"},  {"bOn", "bonne"}, {"b3b", "bombe"},  {"b3b3", "bonbon"},
           {"bal3", "ballon"}, {"fil", "fils"}, {"fis", "fils"}, {"fil", "fil"},
           {"fil", "file"}, {"ete", "\x82t\x82"}, {"etE", "\x82tais"}, {"te", "th\x82"},
           {"p5", "pain"},  {"b5", "bain"},   {"p5", "pin"},     {"m5", "main"},
           {"p5s", "pince"}, {"a", "a"},      {"a", "\x85"},     {"ba", "bas"},
           {"kRi", "cri"},  {"kRje", "crier"}, {"S", "chut"}}) {
    lexicon.Add(phonetic, written);
  }
  return lexicon;
}

// Covers the counts only; the frequency fields have their own test. word is printed with each
// failure to tell which one differs.
void ExpectCounts(const WordMeasures& got, const WordMeasures& want, const std::string& word) {
  EXPECT_EQ(got.syllables, want.syllables) << word;
  EXPECT_EQ(got.homophones, want.homophones) << word;
  EXPECT_EQ(got.neighbours, want.neighbours) << word;
  EXPECT_EQ(got.substitutions, want.substitutions) << word;
  EXPECT_EQ(got.additions, want.additions) << word;
  EXPECT_EQ(got.deletions, want.deletions) << word;
  EXPECT_EQ(got.cohort, want.cohort) << word;
  EXPECT_EQ(got.uniqueness_point, want.uniqueness_point) << word;
  EXPECT_EQ(got.rhymes, want.rhymes) << word;
}

TEST(LexiconMeasures, EveryWordOfAFixtureAsBruteForceCountsIt) {
  const Lexicon lexicon = Fixture();
  for (const CountUnit unit : {CountUnit::WORD, CountUnit::PRONUNCIATION, CountUnit::ENTRY}) {
    for (const RelationParameters p : {RelationParameters{2, 0}, RelationParameters{1, 2},
                                       RelationParameters{3, 3}}) {
      // The empty frequency list leaves only counts to compare. The table is built anew for each
      // unit and parameter pair, then asked for every word.
      LexiconMeasures measures(lexicon, {}, unit, p);
      for (const Word& w : WordsOf(lexicon)) {
        SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(unit) << ", onset "
                                        << p.onset << ", rhyme " << p.rhyme);
        ExpectCounts(measures.Measure(w.entries), BruteForce(lexicon, w, unit, p),
                     std::string(lexicon.Written(w.entries.front())));
      }
    }
  }
}

// Hand-checked values beside the brute force: two readings, a word inside another.
TEST(LexiconMeasures, FixtureValuesByHand) {
  const Lexicon lexicon = Fixture();
  LexiconMeasures words(lexicon, {}, CountUnit::WORD, {});
  const std::vector<Word> all = WordsOf(lexicon);
  const auto of = [&](std::string_view written) {
    for (const Word& w : all) {
      if (lexicon.Written(w.entries.front()) == written) return words.Measure(w.entries);
    }
    // A spelling not in the fixture falls through to default measures, so a mistyped name shows up
    // as wrong counts, not as an error of its own.
    return WordMeasures{};
  };
  // bon: bons sounds the same; bond, don, pont, bombe, bain, bas one edit away.
  const WordMeasures bon = of("bon");
  EXPECT_EQ(bon.homophones, 1u);
  // Four substitutions (d3, p3, b5, ba) and two additions (b3d, b3b).
  EXPECT_EQ(bon.neighbours, 6u);
  EXPECT_EQ(bon.additions, 2u);  // bond, bombe
  EXPECT_EQ(bon.uniqueness_point, 3u);  // b3 starts b3d, b3b and b3b3
  // fils, read fil and fis: fil and file sound as one of them.
  const WordMeasures fils = of("fils");
  EXPECT_EQ(fils.homophones, 2u);
  // Both are one edit from "fis", but being homophones through "fil" they are not neighbours.
  EXPECT_EQ(fils.neighbours, 0u);
  EXPECT_EQ(of("crier").uniqueness_point, 3u);  // kRj: no other form starts so
}

// The frequency measures: the word's own the highest of its entries', neighbours in the
// unit with theirs (a written form's the highest of its entries', a pronunciation's the
// sum over its written forms).
TEST(LexiconMeasures, FrequencyMeasures) {
  const Lexicon lexicon = Fixture();
  std::vector<double> frequencies(lexicon.size());
  // Fixed values from 0 to 10, with zeros and ties among them. Entries 9 and 10 get 8 and 4, so a
  // form with several entries can have different frequencies.
  for (std::size_t e = 0; e < lexicon.size(); ++e) frequencies[e] = static_cast<double>(e * 7 % 11);
  for (const CountUnit unit : {CountUnit::WORD, CountUnit::PRONUNCIATION, CountUnit::ENTRY}) {
    LexiconMeasures measures(lexicon, frequencies, unit, {});
    for (const Word& w : WordsOf(lexicon)) {
      const std::string own(lexicon.Written(w.entries.front()));
      double f = 0;
      for (const std::uint32_t e : w.entries) f = std::max(f, frequencies[e]);
      // The neighbours' units with their frequencies.
      std::map<std::string, double> units;
      std::map<std::string, std::set<std::string>> written_of;
      std::map<std::string, double> written_frequency;
      // A full pass before the neighbours are gathered, because a later entry may still raise a
      // written form's highest frequency.
      for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
        double& wf = written_frequency[std::string(lexicon.Written(e))];
        wf = std::max(wf, frequencies[e]);
      }
      std::vector<double> neighbours;
      for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
        const std::string form(lexicon.Phonetic(e));
        const bool homophone = std::count(w.readings.begin(), w.readings.end(), form) > 0;
        const bool near = std::any_of(w.readings.begin(), w.readings.end(),
                                      [&](const std::string& r) { return Distance(r, form) == 1; });
        if (lexicon.Written(e) == own || homophone || !near) continue;
        const std::string written(lexicon.Written(e));
        // Entries are listed one by one, repeats included; the other two units go through maps,
        // which keep one value per key.
        if (unit == CountUnit::ENTRY) neighbours.push_back(frequencies[e]);
        if (unit == CountUnit::WORD) units[written] = written_frequency[written];
        if (unit == CountUnit::PRONUNCIATION) written_of[form].insert(written);
      }
      for (const auto& [form, written] : written_of) {
        double sum = 0;
        // Each written form brings its highest frequency, even when that belongs to another of its
        // readings: as a neighbour of fil, "fis" is worth 8 through fils, although the entry read
        // "fis" has 4.
        for (const std::string& x : written) sum += written_frequency[x];
        units[form] = sum;
      }
      for (const auto& [key, value] : units) neighbours.push_back(value);
      const WordMeasures m = measures.Measure(w.entries);
      ASSERT_TRUE(m.frequency) << own;
      EXPECT_EQ(*m.frequency, f) << own;
      // Strictly greater: a neighbour as frequent as the word is not counted.
      EXPECT_EQ(m.more_frequent_neighbours,
                static_cast<std::size_t>(std::count_if(neighbours.begin(), neighbours.end(),
                                                       [f](double n) { return n > f; })))
          << own;
      double logs = 0;
      // Adding 1 keeps a zero frequency finite: it contributes log10(1) = 0.
      for (const double n : neighbours) logs += std::log10(1 + n);
      // Without neighbours there is no mean to take, so the field must be unset, not zero.
      if (neighbours.empty()) {
        EXPECT_FALSE(m.neighbour_log_frequency) << own;
      } else {
        ASSERT_TRUE(m.neighbour_log_frequency) << own;
        EXPECT_NEAR(*m.neighbour_log_frequency, logs / static_cast<double>(neighbours.size()), 1e-12) << own;
      }
      const double total = std::log10(1 + f) + logs;
      ASSERT_TRUE(m.fwcp) << own;
      // The word's share of the summed logs: at frequency 9 with a single neighbour at 9 it is 1 /
      // (1 + 1) = 0.5. When all logs are zero the quotient would be 0 / 0, and 1 is expected
      // instead.
      EXPECT_NEAR(*m.fwcp, total > 0 ? std::log10(1 + f) / total : 1.0, 1e-12) << own;
    }
  }
}

// The shipped dictionary, every word, by maps: one-edit variants of each reading looked
// up among the forms, onsets and endings filed, every prefix's pronunciations counted.
TEST(LexiconMeasures, ShippedDictionaryAgreesWithMaps) {
  const Lexicon lexicon = LoadLexicon(VOXIBAR_SOURCE_DIR "/data/dico.txt");
  const std::vector<Word> words = WordsOf(lexicon);
  const RelationParameters p{};
  // The written forms of each phonetic form, of each onset, of each rhyme part.
  std::unordered_map<std::string, std::set<std::string>> by_form, by_onset, by_rhyme;
  std::unordered_map<std::string, std::size_t> prefix_forms;
  std::set<std::string> forms;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    const std::string form(lexicon.Phonetic(e)), written(lexicon.Written(e));
    by_form[form].insert(written);
    if (!form.empty()) by_onset[form.substr(0, std::min<std::size_t>(p.onset, form.size()))].insert(written);
    // Filed by rhyme part alone, without looking at p.rhyme: this agrees with the table only while
    // the default minimum asks for no more than that part.
    if (!LastVowelOn(form).empty()) by_rhyme[LastVowelOn(form)].insert(written);
    forms.insert(form);
  }
  for (const std::string& form : forms) {
    // forms is a set, so homophones add one to a prefix together, as the uniqueness point
    // requires.
    for (std::size_t k = 1; k <= form.size(); ++k) ++prefix_forms[form.substr(0, k)];
  }
  // Letters that occur in some form are enough: a variant with any other letter could not be found
  // in by_form.
  std::string alphabet;
  for (const std::string& form : forms) {
    for (const char c : form) {
      if (alphabet.find(c) == std::string::npos) alphabet += c;
    }
  }
  LexiconMeasures measures(lexicon, {}, CountUnit::WORD, p);
  std::size_t checked = 0;
  for (const Word& w : words) {
    const std::string own(lexicon.Written(w.entries.front()));
    // A word can be in both sets through different readings: for fil, the word fils is a homophone
    // as "fil" and a neighbour as "fis".
    std::set<std::string> homophones, neighbours;
    // Cohorts and rhymes are thousands of words: counted from the sets filed, through a
    // union only for a word of several readings.
    std::vector<const std::set<std::string>*> cohort, rhymes;
    for (const std::string& r : w.readings) {
      homophones.insert(by_form[r].begin(), by_form[r].end());
      const auto look_up = [&](const std::string& v) {
        // A variant that is itself a reading leads to homophones, which must not enter the
        // neighbours.
        if (std::count(w.readings.begin(), w.readings.end(), v) > 0) return;
        if (const auto it = by_form.find(v); it != by_form.end()) {
          neighbours.insert(it->second.begin(), it->second.end());
        }
      };
      std::string v;
      // i reaches r.size() so that a letter is also inserted after the last one; deletion and
      // substitution need an existing letter and stop before it. Each variant starts again from r
      // through assign.
      for (std::size_t i = 0; i <= r.size(); ++i) {
        if (i < r.size()) look_up(v.assign(r).erase(i, 1));
        for (const char c : alphabet) {
          look_up(v.assign(r).insert(i, 1, c));
          if (i < r.size() && r[i] != c) {
            v.assign(r)[i] = c;
            look_up(v);
          }
        }
      }
      if (!r.empty()) {
        // The pointers stay valid because an unordered_map does not move its elements when it
        // grows. Readings with the same onset give the same pointer, which others relies on.
        cohort.push_back(&by_onset[r.substr(0, std::min<std::size_t>(p.onset, r.size()))]);
      }
      if (!LastVowelOn(r).empty()) rhymes.push_back(&by_rhyme[LastVowelOn(r)]);
    }
    for (auto* set : {&homophones, &neighbours}) set->erase(own);
    const auto others = [&own](const std::vector<const std::set<std::string>*>& sets) {
      if (sets.empty()) return std::size_t{0};
      std::set<std::string> all;
      const std::set<std::string>* one = sets.front();
      // Different sets may share words, so they are merged before counting; when all pointers are
      // equal, the one set is counted without a copy.
      if (std::any_of(sets.begin(), sets.end(), [&](const auto* s) { return s != one; })) {
        for (const auto* s : sets) all.insert(s->begin(), s->end());
        one = &all;
      }
      // count is 0 or 1, so the word itself is taken off only if it is there.
      return one->size() - one->count(own);
    };
    const WordMeasures m = measures.Measure(w.entries);
    ASSERT_EQ(m.homophones, homophones.size()) << own;
    ASSERT_EQ(m.neighbours, neighbours.size()) << own;
    ASSERT_EQ(m.rhymes, others(rhymes)) << own;
    const std::string& first = w.readings.front();
    // A reading shorter than the onset is left out because by_onset files it under its whole form,
    // apart from longer forms that start with it. With an onset of 2, "a" and "al" have separate
    // keys, while the cohort of "a" includes both.
    if (std::all_of(w.readings.begin(), w.readings.end(),
                    [&](const std::string& r) { return r.size() >= p.onset; })) {
      ASSERT_EQ(m.cohort, others(cohort)) << own;
    }
    std::size_t up = first.size() + 1;
    for (std::size_t k = 1; k <= first.size(); ++k) {
      // A count of 1 means that the reading itself is the only form with this prefix.
      if (prefix_forms[first.substr(0, k)] == 1) {
        up = k;
        break;
      }
    }
    ASSERT_EQ(m.uniqueness_point, up) << own;
    ++checked;
  }
  EXPECT_EQ(checked, words.size());
}

}  // namespace
}  // namespace lexicon
