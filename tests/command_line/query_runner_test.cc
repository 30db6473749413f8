// The queries on a lexicon small enough to check by hand: every relation for every word
// against a brute-force reading of its definition, then the units, the lookups
// (letter case, /CODE/, IPA), minimal pairs, the filters, the orders and the limit, and
// what is said of a word that has no answer.
#include "command_line/query_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_line/answer_text.h"
#include "lexicon/lexicon.h"

namespace command_line {
namespace {

using lexicon::Relation;

// One dictionary entry as the tests state it. The written form is in the dictionary's encoding,
// not in the UTF-8 a query takes, so the two differ as soon as a form has an accent.
struct FixtureEntry {
  const char* phonetic;
  const char* written;  // CP437
  const char* word_class;
  float per_million;
};

// The order of the rows is the dictionary order that the listings below expect, and the forms are
// close on purpose, so a row added or moved can change many answers: one more form a single
// phoneme from b3 would join each neighbour listing of bon. fils stands twice with two readings,
// fil and fis; pain and pin share one reading.
const FixtureEntry FIXTURE[] = {
    {"b3", "bon", "NA", 673},   {"b3", "bons", "NA", 50},   {"b3d", "bond", "NM", 10},
    {"d3", "don", "NM", 100},   {"p3", "pont", "NM", 80},   {"bOn", "bonne", "AJ", 200},
    {"b3b", "bombe", "NM", 30}, {"b3b3", "bonbon", "NM", 5}, {"bal3", "ballon", "NM", 20},
    {"fil", "fils", "NM", 335}, {"fis", "fils", "NM", 335}, {"fil", "fil", "NM", 50},
    {"fil", "file", "VB", 40},  {"p5", "pain", "NM", 300},  {"b5", "bain", "NM", 60},
    {"p5", "pin", "NM", 20},    {"pOm", "pomme", "NM", 90}, {"bOm", "baume", "NM", 10},
    {"lap5", "lapin", "NM", 30}, {"kRi", "cri", "NM", 15},  {"ete", "\x82t\x82", "VB", 1150},
};

// The local variable hides the namespace of the same name, but a name before :: is looked up only
// among namespaces, types and templates, so lexicon::EntryFields still compiles.
lexicon::Lexicon Fixture() {
  lexicon::Lexicon lexicon;
  for (const FixtureEntry& f : FIXTURE) {
    lexicon::EntryFields fields;
    fields.phonetic = f.phonetic;
    fields.written = f.written;
    fields.word_class = f.word_class;
    fields.per_million = f.per_million;
    lexicon.Add(fields);
  }
  return lexicon;
}

// Edit distance in bytes, one byte being one phoneme. A single row is kept: after step i, row[j]
// is the distance from the first i bytes of a to the first j of b. For b3 and b3d the row goes 0 1
// 2 3, then 1 0 1 2, then 2 1 0 1, and the last cell gives 1.
std::size_t Levenshtein(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The cell above and to the left would be lost when the row is overwritten, so it is carried
    // here; up saves the old row[j] for the next column in the same way.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The end of form from its last vowel, which is what two rhymes must share: bOn gives On, b3b3
// gives 3. A form without a vowel gives an empty string, which the rhyme case refuses.
std::string LastVowelOn(const std::string& form) {
  const std::size_t at = form.find_last_of("aeEioOuy29#5@31");
  return at == std::string::npos ? std::string() : form.substr(at);
}

// The entries relation gives word, read from its definition.
std::set<std::uint32_t> ByDefinition(const lexicon::Lexicon& lexicon, const std::string& word,
                                     Relation relation, lexicon::RelationParameters p) {
  // The distinct readings of word in dictionary order: fils gives fil, then fis. The word must be
  // one of the lexicon's, in its own encoding, since cutting an empty list to one reading for
  // sound would add an empty reading.
  std::vector<std::string> readings;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    if (lexicon.Written(e) != word) continue;
    const std::string r(lexicon.Phonetic(e));
    if (std::find(readings.begin(), readings.end(), r) == readings.end()) readings.push_back(r);
  }
  // sound compares with the first reading, as the full-screen lookup does.
  if (relation == Relation::SOUND) readings.resize(1);
  std::set<std::uint32_t> out;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    const std::string f(lexicon.Phonetic(e));
    const bool own = lexicon.Written(e) == word;
    // Compared with all the readings, not just the one in hand. The two readings of fils are one
    // phoneme apart, so otherwise each would make the other a neighbour of its own word.
    const bool homophone = std::find(readings.begin(), readings.end(), f) != readings.end();
    bool related = false;
    for (const std::string& r : readings) {
      const std::size_t d = Levenshtein(r, f);
      switch (relation) {
        case Relation::SOUND: {
          // Phonemes are compared place by place without shifting, and the difference in length is
          // added. So abc against bc counts 1 + 2 = 3, though one deletion separates them. The
          // word's own entries count 0 and are kept.
          std::size_t differences = std::max(r.size(), f.size()) - std::min(r.size(), f.size());
          for (std::size_t k = 0; k < std::min(r.size(), f.size()); ++k) differences += r[k] != f[k];
          related = related || differences <= 1;
          break;
        }
        case Relation::NEIGHBOUR:
          related = related || (d == 1 && !homophone);
          break;
        case Relation::SUBSTITUTION:
          // At distance 1 the lengths alone tell the edit: equal for a replaced phoneme, one more
          // for an added one, one less for a deleted one.
          related = related || (d == 1 && !homophone && f.size() == r.size());
          break;
        case Relation::ADDITION:
          related = related || (d == 1 && !homophone && f.size() == r.size() + 1);
          break;
        case Relation::DELETION:
          // The 1 is added to f's side because r.size() - 1 would wrap round for an empty reading.
          related = related || (d == 1 && !homophone && f.size() + 1 == r.size());
          break;
        case Relation::HOMOPHONE:
          related = related || (!own && f == r);
          break;
        case Relation::RHYME: {
          // Counts the phonemes shared from the end backwards: 2 for b3 and b3b3, 1 for b3 and d3.
          // With a minimum of 2, bonbon therefore rhymes with bon and don does not.
          std::size_t end = 0;
          while (end < r.size() && end < f.size() && r[r.size() - 1 - end] == f[f.size() - 1 - end]) ++end;
          related = related || (!own && !LastVowelOn(r).empty() && LastVowelOn(r) == LastVowelOn(f) &&
                                end >= p.rhyme);
          break;
        }
        case Relation::COHORT:
          // A reading shorter than the onset is compared whole, so b3 with an onset of 2 or more
          // asks for forms that start with b3.
          related = related || (!own && f.starts_with(r.substr(0, std::min(p.onset, r.size()))));
          break;
        case Relation::CARRIER:
          // Strictly longer, so that homophones do not carry one another.
          related = related || (!own && f.size() > r.size() && f.find(r) != std::string::npos);
          break;
        case Relation::EMBEDDED:
          // The empty form is ruled out because find reports it in any string.
          related = related || (!own && !f.empty() && f.size() < r.size() && r.find(f) != std::string::npos);
          break;
      }
    }
    if (related) out.insert(e);
  }
  return out;
}

TEST(QueryRunner, EveryRelationOfEveryWordAsItsDefinitionSays) {
  const lexicon::Lexicon lexicon = Fixture();
  // One runner answers all the queries of the test, so what it keeps from one query to the next is
  // tested along with the answers.
  QueryRunner runner(lexicon);
  constexpr Relation RELATIONS[] = {Relation::SOUND,    Relation::NEIGHBOUR, Relation::SUBSTITUTION,
                                    Relation::ADDITION, Relation::DELETION,  Relation::HOMOPHONE,
                                    Relation::RHYME,    Relation::COHORT,    Relation::CARRIER,
                                    Relation::EMBEDDED};
  // Past MatchFinder::INDEX_AFTER words, so that the index answers as well as the scan.
  for (int round = 0; round < 3; ++round) {
    for (const Relation relation : RELATIONS) {
      // ByDefinition reads these two settings only for rhyme and cohort; the other relations must
      // give the same answer under both.
      for (const lexicon::RelationParameters p :
           {lexicon::RelationParameters{2, 0}, lexicon::RelationParameters{1, 2}}) {
        for (const FixtureEntry& f : FIXTURE) {
          Query query;
          // Queries take UTF-8 while the fixture holds CP437. Only the form starting with 82h
          // differs between the two, so another accented row would need its own conversion here.
          query.word = f.written[0] == '\x82' ? "\xc3\xa9t\xc3\xa9" : f.written;
          query.relation = relation;
          query.parameters = p;
          query.unit = Unit::ENTRY;
          const Answer answer = runner.Run(query);
          // FOUND speaks of the word, not of its rows: cri has no neighbour here and is still
          // found, with an empty answer.
          ASSERT_EQ(answer.status, Answer::Status::FOUND) << query.word;
          // A set compares which entries are given, not their order, which the listings below
          // check.
          std::set<std::uint32_t> got;
          for (const MatchRow& row : answer.rows) got.insert(row.entry);
          EXPECT_EQ(got, ByDefinition(lexicon, f.written, relation, p))
              << query.word << " " << lexicon::RelationName(relation) << " onset " << p.onset
              << " rhyme " << p.rhyme;
        }
      }
    }
  }
}

// The written forms of the rows, or the phonetic forms for the pronunciation unit.
std::vector<std::string> Rows(const lexicon::Lexicon& lexicon, const Query& query,
                              const Answer& answer) {
  std::vector<std::string> rows;
  for (const MatchRow& row : answer.rows) {
    rows.emplace_back(query.unit == Unit::PRONUNCIATION ? lexicon.Phonetic(row.entry)
                                                        : lexicon.Written(row.entry));
  }
  return rows;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ListingCase {
  const char* name;
  Query query;
  std::vector<std::string> rows;
};

// The setter is a plain function pointer, so only lambdas without captures convert to it. Null
// leaves the query at its defaults.
Query Q(std::string word, void (*set)(Query&) = nullptr) {
  Query q;
  q.word = std::move(word);
  if (set) set(q);
  return q;
}

// Cases that set no relation, such as Where and MinFrequency, expect the word itself among the
// rows. In MinFrequency don, at exactly 100, passes a minimum of 100 and pont, at 80, does not.
const ListingCase LISTINGS[] = {
    // fils has two readings: a written form is one row, an entry one each.
    {"WordUnitListsAFormOnce", Q("/fil/", [](Query& q) { q.relation = Relation::HOMOPHONE; }),
     {"fils", "fil", "file"}},
    {"PronunciationUnit",
     Q("fil", [](Query& q) {
       q.relation = Relation::NEIGHBOUR;
       q.unit = Unit::PRONUNCIATION;
     }),
     {"fis"}},
    {"EntryUnit",
     Q("/fi/", [](Query& q) {
       // fi is no entry's reading; one added phoneme gives fil or fis, and both entries of fils
       // are listed.
       q.relation = Relation::ADDITION;
       q.unit = Unit::ENTRY;
     }),
     {"fils", "fils", "fil", "file"}},
    // The richest rhymes first, then in dictionary order.
    {"RhymesRichestFirst", Q("bon", [](Query& q) { q.relation = Relation::RHYME; }),
     {"bons", "bonbon", "don", "pont", "ballon"}},
    {"RhymeOfAtLeastTwo",
     Q("bon", [](Query& q) {
       q.relation = Relation::RHYME;
       q.parameters.rhyme = 2;
     }),
     {"bons", "bonbon"}},
    {"Cohort", Q("bon", [](Query& q) { q.relation = Relation::COHORT; }),
     {"bons", "bond", "bombe", "bonbon"}},
    {"Carriers", Q("pin", [](Query& q) { q.relation = Relation::CARRIER; }), {"lapin"}},
    {"Embedded", Q("lapin", [](Query& q) { q.relation = Relation::EMBEDDED; }), {"pain", "pin"}},
    {"ContrastOfAWord", Q("pain", [](Query& q) { q.contrast = Contrast{'p', 'b'}; }), {"bain"}},
    {"ContrastEitherWay", Q("baume", [](Query& q) { q.contrast = Contrast{'p', 'b'}; }),
     {"pomme"}},
    {"Where", Q("bon", [](Query& q) { q.where = "^bV"; }), {"bon", "bons", "bond", "bombe", "bain"}},
    {"Syllables",
     Q("bon", [](Query& q) {
       // b3b3 has two vowels, while the rest of the cohort has one each.
       q.relation = Relation::COHORT;
       q.syllables = SyllableRange{2, 2};
     }),
     {"bonbon"}},
    {"Class",
     Q("bon", [](Query& q) {
       q.relation = Relation::COHORT;
       q.classes = {"NA", "AJ"};
     }),
     {"bons"}},
    {"MinFrequency", Q("bon", [](Query& q) { q.min_frequency = 100; }), {"bon", "don"}},
    {"ByFrequency",
     Q("bon", [](Query& q) {
       // The frequencies are 100, 80, 60, 30 and 10.
       q.relation = Relation::NEIGHBOUR;
       q.order = Order::FREQUENCY;
     }),
     {"don", "pont", "bain", "bombe", "bond"}},
    {"Alphabetical",
     Q("bon", [](Query& q) {
       q.relation = Relation::NEIGHBOUR;
       q.order = Order::ALPHA;
     }),
     {"bain", "bombe", "bond", "don", "pont"}},
    {"Limit",
     Q("bon", [](Query& q) {
       // The limit cuts the ordered list, leaving its first two rows.
       q.relation = Relation::NEIGHBOUR;
       q.limit = 2;
     }),
     {"bond", "don"}},
    {"CaseIgnored",
     Q("BON", [](Query& q) {
       q.relation = Relation::HOMOPHONE;
       q.ignore_case = true;
     }),
     {"bons"}},
    {"AccentsKeptWhenCaseIgnored",
     Q("\xc3\x89T\xc3\x89", [](Query& q) {  // ÉTÉ
       q.relation = Relation::SOUND;
       q.ignore_case = true;
     }),
     {"\x82t\x82"}},
    {"PronunciationInIpa",
     Q("/p\xc9\x9b\xcc\x83/", [](Query& q) {  // /pɛ̃/
       // The vowel is two code points, a letter and a combining tilde, but one phoneme, 5. A
       // pronunciation has no written form to leave out, so both words read p5 are listed.
       q.relation = Relation::HOMOPHONE;
       q.ipa = true;
     }),
     {"pain", "pin"}},
    {"WholeLexiconFiltered",
     Q("", [](Query& q) {
       // Four entries end in 5; the syllable range drops the three that have one vowel.
       q.whole_lexicon = true;
       q.where = "5$";
       q.syllables = SyllableRange{2, 9};
     }),
     {"lapin"}},
};

// Names the case in failure messages, where GoogleTest would otherwise dump the bytes of the
// struct. It is found through the namespace of its argument, so it must stay beside the type.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, RowsInOrder) {
  const lexicon::Lexicon lexicon = Fixture();
  QueryRunner runner(lexicon);
  const ListingCase& c = GetParam();
  const Answer answer = runner.Run(c.query);
  ASSERT_EQ(answer.status, Answer::Status::FOUND);
  EXPECT_EQ(Rows(lexicon, c.query, answer), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, Listing, testing::ValuesIn(LISTINGS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryRunner, WholeLexiconPairsForAContrast) {
  const lexicon::Lexicon lexicon = Fixture();
  QueryRunner runner(lexicon);
  Query query;
  query.whole_lexicon = true;
  query.contrast = Contrast{'p', 'b'};
  const Answer answer = runner.Run(query);
  std::vector<std::string> pairs;
  for (const MatchRow& row : answer.rows) {
    // Both are dereferenced below, so a row without them must end the test here.
    ASSERT_TRUE(row.other && row.change);
    pairs.push_back(std::string(lexicon.Written(row.entry)) + ":" +
                    std::string(lexicon.Written(*row.other)) + "@" +
                    std::to_string(row.change->position));
  }
  // Pairs are of entries, so pont meets both bon and bons. Each is listed once, from the side of
  // the contrast's first phoneme, and places count from 0.
  EXPECT_EQ(pairs, (std::vector<std::string>{"pont:bon@0", "pont:bons@0", "pain:bain@0",
                                             "pin:bain@0", "pomme:baume@0"}));
}

// What changed, with -l: the edit from the word and where it stands.
TEST(AnswerText, ChangesOfNeighboursAndPlacesOfPairs) {
  const lexicon::Lexicon lexicon = Fixture();
  QueryRunner runner(lexicon);
  Query query = Q("bon", [](Query& q) {
    q.relation = Relation::NEIGHBOUR;
    q.long_rows = true;
  });
  std::string out;
  AppendRows(lexicon, query, runner.Run(query), "", out);
  EXPECT_EQ(out,
            "bond\tNM\t10\t+d final\n"
            "don\tNM\t100\tb>d initial\n"
            "pont\tNM\t80\tb>p initial\n"
            "bombe\tNM\t30\t+b final\n"
            "bain\tNM\t60\t3>5 final\n");
  EXPECT_EQ(HeaderRow(query, false), "written\tclass\tfrequency\tchange\n");
  // A pair's place, and its phonemes in IPA.
  query = Q("pain", [](Query& q) {
    q.contrast = Contrast{'p', 'b'};
    q.phonemes = true;
    q.ipa = true;
  });
  // AppendRows adds to what the string holds, so the first listing must go before the second is
  // compared.
  out.clear();
  AppendRows(lexicon, query, runner.Run(query), "pain\t", out);
  EXPECT_EQ(out, "pain\tbain\tb\xc9\x9b\xcc\x83\tinitial\n");
}

struct NotFoundCase {
  const char* name;
  std::string word;
  bool ipa;
  Answer::Status status;
  std::string message;
};

// The messages are compared whole. An empty word is shown as quotes so that it can be seen, and a
// byte that is not UTF-8 is spelled out as an escape. Between slashes, the ipa flag decides which
// alphabet the message names.
const NotFoundCase NOT_FOUND[] = {
    {"Empty", "", false, Answer::Status::NOT_FOUND, "'': not in the dictionary"},
    {"Suggested", "bonn", false, Answer::Status::NOT_FOUND,
     "bonn: not in the dictionary; did you mean bon, bons or bond?"},
    {"CaseNotIgnoredUnlessAsked", "Bon", false, Answer::Status::NOT_FOUND,
     "Bon: not in the dictionary; did you mean bon, don or bons?"},
    {"NotACode", "/bx/", false, Answer::Status::NOT_A_CODE,
     "/bx/: not a pronunciation in the phoneme code"},
    {"EmptyCode", "//", false, Answer::Status::NOT_A_CODE,
     "//: not a pronunciation in the phoneme code"},
    {"NotIpa", "/b\xce\xb8/", true, Answer::Status::NOT_A_CODE,
     "/b\xce\xb8/: not a French pronunciation in IPA"},
    {"NotUtf8", "b\xff", false, Answer::Status::NOT_UTF8, "b\\xff: not valid UTF-8"},
};

void PrintTo(const NotFoundCase& c, std::ostream* os) { *os << c.name; }

class NotFound : public testing::TestWithParam<NotFoundCase> {};

TEST_P(NotFound, SaysWhy) {
  const lexicon::Lexicon lexicon = Fixture();
  QueryRunner runner(lexicon);
  const NotFoundCase& c = GetParam();
  Query query;
  query.word = c.word;
  query.ipa = c.ipa;
  const Answer answer = runner.Run(query);
  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(NotFoundMessage(lexicon, query, answer), c.message);
  // A count keeps the word's row, empty.
  query.report = Report::COUNT;
  std::string out;
  AppendRows(lexicon, query, runner.Run(query), "w\t", out);
  EXPECT_EQ(out, "w\t\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, NotFound, testing::ValuesIn(NOT_FOUND),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace command_line
