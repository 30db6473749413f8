// The lexicon table's reader: rows into entries with every column's value, escapes
// decoded, columns found by the header's names, and each broken rule an error that names
// its line and column; then the reader of any dictionary telling the table from dico.txt
// by the bytes, whatever the file is called and however its reads are cut.
#include "lexicon/lexicon_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "tests/support/string_source.h"

namespace lexicon {
namespace {

using e2e::StringSource;
using What = DictionaryFailure::What;

const std::string HEADER =
    "written\tphonetic\tclass\tper_million\tfrequency_source\treading_source\tlemma\n";

// Parses a table that must fail and hands back the failure for comparison. Only a DictionaryError
// is caught; an exception of another type escapes and fails the test by itself.
DictionaryFailure FailureOf(const std::string& table) {
  try {
    ParseLexiconTable(table, "t.tsv");
  } catch (const DictionaryError& e) {
    EXPECT_EQ(e.name(), "t.tsv");
    return e.failure();
  }
  ADD_FAILURE() << "read without a failure";
  // Reached only after the test has already been marked as failed; the value just gives the caller
  // something to compare.
  return {What::OPEN};
}

// Owns its strings, so it can serve as a test parameter and outlive the lexicon it was copied
// from. The phonetic form comes first here, while HEADER puts the written form first: an
// initialiser below swaps the first two fields of its row.
struct StoredFields {
  std::string phonetic, written, word_class;
  std::optional<float> per_million;
  FrequencySource frequency_source;
  ReadingSource reading_source;
  std::string lemma;
};

std::vector<StoredFields> EntriesOf(const Lexicon& lexicon) {
  std::vector<StoredFields> entries;
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const EntryFields f = lexicon.Fields(e);
    entries.push_back({std::string(f.phonetic), std::string(f.written), std::string(f.word_class),
                       f.per_million, f.frequency_source, f.reading_source, std::string(f.lemma)});
    // Each table row stands as its own entry with a single item, even when two rows share a
    // written form. Counts above one come from repeats, as with the "--" line of a dico.txt
    // further down.
    EXPECT_EQ(lexicon.Items(e), 1u);
  }
  return entries;
}

// Compares field by field, so that a failure shows which column went wrong. The frequency is
// compared exactly: "0.001" has to give the same float as the literal 0.001F, and an empty field
// has to give no value.
void ExpectEntry(const StoredFields& got, const StoredFields& want) {
  EXPECT_EQ(got.phonetic, want.phonetic);
  EXPECT_EQ(got.written, want.written);
  EXPECT_EQ(got.word_class, want.word_class);
  EXPECT_EQ(got.per_million, want.per_million);
  EXPECT_EQ(got.frequency_source, want.frequency_source);
  EXPECT_EQ(got.reading_source, want.reading_source);
  EXPECT_EQ(got.lemma, want.lemma);
}

struct GoodRow {
  std::string row;  // after HEADER
  StoredFields entry;
};

class GoodRowTest : public testing::TestWithParam<GoodRow> {};

// Each row is parsed alone behind HEADER, so exactly one entry must come out. The size is asserted
// first because entries[0] would be out of range on an empty list.
TEST_P(GoodRowTest, IsOneEntryWithEveryColumnsValue) {
  const Lexicon lexicon = ParseLexiconTable(HEADER + GetParam().row, "t.tsv");
  EXPECT_EQ(lexicon.encoding(), TextEncoding::UTF8);
  const std::vector<StoredFields> entries = EntriesOf(lexicon);
  ASSERT_EQ(entries.size(), 1u);
  ExpectEntry(entries[0], GetParam().entry);
}

using FS = FrequencySource;
using RS = ReadingSource;

// A frequency of "0" and an empty one differ: the first is stored as 0.0F, the second as no value.
// In the escape row the doubled backslashes are C++ spelling, so the table holds a backslash and a
// letter, which the reader turns into one byte. The CR before a line end must not stick to the
// last field: the lemma of that row is "bon", the same as in the row with no line end.
INSTANTIATE_TEST_SUITE_P(
    Rows, GoodRowTest,
    testing::Values(
        GoodRow{"a\ta\tVB\t5960\tlittre\tsynthesised\tavoir\n",
                {"a", "a", "VB", 5960.0F, FS::LITTRE, RS::SYNTHESISED, "avoir"}},
        GoodRow{"cœur\tk9R\tNM\t0.001\tfloor\tchecked\tcœur\n",
                {"k9R", "cœur", "NM", 0.001F, FS::FLOOR, RS::CHECKED, "cœur"}},
        GoodRow{"été\tete\tNM\t12.5\tboth\tderived\tété\n",
                {"ete", "été", "NM", 12.5F, FS::BOTH, RS::DERIVED, "été"}},
        // Every escape, and the bytes around them kept.
        GoodRow{"a\\tb\\nc\\rd\\\\e\tx\t\t\t\t\t\n",
                {"x", "a\tb\nc\rd\\e", "", {}, FS::NONE, RS::NONE, ""}},
        // Empty fields but the forms: the entry has none of them.
        GoodRow{"bon\tb3\t\t\t\t\t\n", {"b3", "bon", "", {}, FS::NONE, RS::NONE, ""}},
        GoodRow{"x\tx\tNA\t0\tsubtitles\t\tx\n",
                {"x", "x", "NA", 0.0F, FS::SUBTITLES, RS::NONE, "x"}},
        GoodRow{"x\tx\tAV\t3\twikipedia\t\t\n",
                {"x", "x", "AV", 3.0F, FS::WIKIPEDIA, RS::NONE, ""}},
        GoodRow{"x\tx\tAV\t3\testimated\t\t\n",
                {"x", "x", "AV", 3.0F, FS::ESTIMATED, RS::NONE, ""}},
        // A CR before the line end (a table saved on another system) and no last line end.
        GoodRow{"bon\tb3\tAJ\t1\t\t\tbon\r\n",
                {"b3", "bon", "AJ", 1.0F, FS::NONE, RS::NONE, "bon"}},
        GoodRow{"bon\tb3\tAJ\t1\t\t\tbon", {"b3", "bon", "AJ", 1.0F, FS::NONE, RS::NONE, "bon"}},
        // The longest forms taken.
        GoodRow{std::string(255, 'w') + "\t" + std::string(100, 'p') + "\t\t\t\t\t\n",
                {std::string(100, 'p'), std::string(255, 'w'), "", {}, FS::NONE, RS::NONE, ""}}));

// The header has four columns in another order, with lemma before phonetic, so values can only be
// right if they are found by name. The "notes" column is unknown, and its "\x" would be a
// TABLE_ESCAPE failure in a column that is read; here it must pass. The class, frequency and
// source columns are absent and leave their fields empty.
TEST(LexiconTable, FindsTheColumnsByTheirNamesAndPassesOverOthers) {
  const Lexicon lexicon = ParseLexiconTable(
      "written\tnotes\tlemma\tphonetic\n"
      "chats\tmy \\x own\tchat\tSa\n"
      "bon\t\tbon\tb3\n",
      "t.tsv");
  const std::vector<StoredFields> entries = EntriesOf(lexicon);
  ASSERT_EQ(entries.size(), 2u);
  ExpectEntry(entries[0], {"Sa", "chats", "", {}, FS::NONE, RS::NONE, "chat"});
  ExpectEntry(entries[1], {"b3", "bon", "", {}, FS::NONE, RS::NONE, "bon"});
}

// Both rows are written "fils" but differ in phonetic form and lemma. Merging by written form
// would lose a reading, and sorting could change the entry numbers that other tests index by.
TEST(LexiconTable, KeepsHomographsAsOneEntryEachInTheFilesOrder) {
  const Lexicon lexicon =
      ParseLexiconTable(HEADER + "fils\tfil\tNM\t1\t\t\tfil\nfils\tfis\tNM\t2\t\t\tfils\n", "t");
  ASSERT_EQ(lexicon.size(), 2u);
  EXPECT_EQ(lexicon.Phonetic(0), "fil");
  EXPECT_EQ(lexicon.Phonetic(1), "fis");
  EXPECT_EQ(lexicon.Lemma(0), "fil");
  EXPECT_EQ(lexicon.Lemma(1), "fils");
}

struct BadTable {
  std::string table;
  DictionaryFailure failure;
};

DictionaryFailure At(What what, std::size_t line, TableColumn column = TableColumn::NONE) {
  DictionaryFailure failure{what};
  failure.line = line;
  failure.column = column;
  return failure;
}

DictionaryFailure FieldCount(std::size_t line, std::size_t fields, std::size_t expected) {
  DictionaryFailure failure = At(What::TABLE_FIELD_COUNT, line);
  failure.fields = fields;
  failure.expected = expected;
  return failure;
}

class BadTableTest : public testing::TestWithParam<BadTable> {};

TEST_P(BadTableTest, FailsNamingTheLineAndColumn) {
  EXPECT_EQ(FailureOf(GetParam().table), GetParam().failure);
}

using TC = TableColumn;
const std::string GOOD_ROW = "bon\tb3\tAJ\t1\tboth\tchecked\tbon\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableTest,
    testing::Values(
        BadTable{"", {What::NO_ENTRY}}, BadTable{HEADER, {What::NO_ENTRY}},
        BadTable{"written\tclass\n", At(What::TABLE_NO_COLUMN, 1, TC::PHONETIC)},
        BadTable{"phonetic\tclass\n", At(What::TABLE_NO_COLUMN, 1, TC::WRITTEN)},
        BadTable{"written\tphonetic\tlemma\tlemma\n", At(What::TABLE_COLUMN_TWICE, 1, TC::LEMMA)},
        BadTable{HEADER + GOOD_ROW + "bon\tb3\n", FieldCount(3, 2, 7)},
        BadTable{HEADER + GOOD_ROW + "\n" + GOOD_ROW, FieldCount(3, 1, 7)},
        BadTable{HEADER + "bon\tb3\tAJ\t1\tboth\tchecked\tbon\textra\n", FieldCount(2, 8, 7)},
        // Escapes: an unknown one, a backslash at the field's end, at the line's end.
        BadTable{HEADER + "b\\on\tb3\t\t\t\t\t\n", At(What::TABLE_ESCAPE, 2, TC::WRITTEN)},
        BadTable{HEADER + "bon\\\tb3\t\t\t\t\t\n", At(What::TABLE_ESCAPE, 2, TC::WRITTEN)},
        BadTable{HEADER + "bon\tb3\t\t\t\t\tbon\\\n", At(What::TABLE_ESCAPE, 2, TC::LEMMA)},
        // Not UTF-8: CP437's é, a lone continuation byte, an overlong "/", a surrogate.
        BadTable{HEADER + "\x82t\x82\tete\t\t\t\t\t\n", At(What::TABLE_NOT_UTF8, 2, TC::WRITTEN)},
        BadTable{HEADER + "bon\tb\x80\t\t\t\t\t\n", At(What::TABLE_NOT_UTF8, 2, TC::PHONETIC)},
        BadTable{HEADER + "bon\tb3\t\t\t\t\t\xC0\xAF\n", At(What::TABLE_NOT_UTF8, 2, TC::LEMMA)},
        BadTable{HEADER + "\xED\xA0\x80\tb3\t\t\t\t\t\n", At(What::TABLE_NOT_UTF8, 2, TC::WRITTEN)},
        BadTable{HEADER + "bon\tb3\t\t\t\t\tbo\xC3\n", At(What::TABLE_NOT_UTF8, 2, TC::LEMMA)},
        // Lengths.
        BadTable{HEADER + std::string(256, 'w') + "\tb3\t\t\t\t\t\n",
                 At(What::TABLE_TOO_LONG, 2, TC::WRITTEN)},
        BadTable{HEADER + "bon\t" + std::string(101, 'p') + "\t\t\t\t\t\n",
                 At(What::TABLE_TOO_LONG, 2, TC::PHONETIC)},
        BadTable{HEADER + "bon\tb3\t\t\t\t\t" + std::string(256, 'l') + "\n",
                 At(What::TABLE_TOO_LONG, 2, TC::LEMMA)},
        BadTable{HEADER + "bon\tb3\t\t\t\t\t\t" + std::string(TABLE_LINE_LIMIT, 'x') + "\n",
                 At(What::TABLE_LINE_TOO_LONG, 2)},
        // The limit is of the decoded form: 256 bytes escaped, 255 decoded, taken.
        BadTable{HEADER + std::string(254, 'w') + "\\t\tb3\t\t\t\t\t\n" + "\tb3\t\t\t\t\t\n",
                 At(What::TABLE_EMPTY_FORM, 3, TC::WRITTEN)},
        BadTable{HEADER + "bon\t\t\t\t\t\t\n", At(What::TABLE_EMPTY_FORM, 2, TC::PHONETIC)},
        // Values a column does not take.
        BadTable{HEADER + "bon\tb3\tnm\t\t\t\t\n", At(What::TABLE_VALUE, 2, TC::CLASS)},
        BadTable{HEADER + "bon\tb3\tNOM\t\t\t\t\n", At(What::TABLE_VALUE, 2, TC::CLASS)},
        BadTable{HEADER + "bon\tb3\t\t-1\t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\t1,5\t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\tinf\t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\tnan\t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\t1e3\t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\t1 \t\t\t\n", At(What::TABLE_VALUE, 2, TC::PER_MILLION)},
        BadTable{HEADER + "bon\tb3\t\t\tfilms\t\t\n",
                 At(What::TABLE_VALUE, 2, TC::FREQUENCY_SOURCE)},
        BadTable{HEADER + "bon\tb3\t\t\t\tChecked\t\n",
                 At(What::TABLE_VALUE, 2, TC::READING_SOURCE)}));

// The reader of any dictionary: the format told by the first bytes, never by the name.
Lexicon Read(const std::string& bytes, std::size_t piece, const std::string& name) {
  StringSource source(bytes, piece);
  return ReadLexicon(source, name);
}

// The names are swapped on purpose: the table is called dico.txt and the dictionary lexicon.tsv,
// so a choice made by name would fail both. Pieces of 1 and 3 bytes spread the first word over
// several reads, while 4096 holds either input whole.
TEST(DictionaryFormat, IsToldByTheFirstBytesWhateverTheNameAndTheReadsPieces) {
  const std::string table = HEADER + "bon\tb3\tAJ\t1\tboth\tchecked\tbon\n";
  const std::string dico = "AJb3/bon\r\n";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    const Lexicon from_table = Read(table, piece, "dico.txt");
    EXPECT_EQ(from_table.encoding(), TextEncoding::UTF8);
    ASSERT_EQ(from_table.size(), 1u);
    EXPECT_EQ(from_table.PerMillion(0), 1.0F);
    EXPECT_EQ(from_table.FrequencyFrom(0), FrequencySource::BOTH);

    const Lexicon from_dico = Read(dico, piece, "lexicon.tsv");
    EXPECT_EQ(from_dico.encoding(), TextEncoding::CP437);
    ASSERT_EQ(from_dico.size(), 1u);
    // The line "AJb3/bon" splits into the class AJ, the phonetic form b3 up to the slash and the
    // written form bon. The format has no place for a frequency, sources or a lemma, so these stay
    // empty.
    EXPECT_EQ(from_dico.Fields(0), (EntryFields{"b3", "bon", "AJ", std::nullopt,
                                                FrequencySource::NONE, ReadingSource::NONE, ""}));
  }
  // After a byte-order mark, as a spreadsheet saves a table.
  EXPECT_EQ(Read("\xEF\xBB\xBF" + table, 2, "x").encoding(), TextEncoding::UTF8);
}

TEST(DictionaryFormat, DicoEntriesTakeTheirClassOnlyWhenItIsACode) {
  // Four lines give three entries: "--" repeats the entry before it, which is why entry 1 counts
  // two items. "xx" is not a class code, so that entry is kept with an empty class. Pieces of 7
  // bytes cut the first line inside its written form.
  const Lexicon lexicon = Read("NMb3/bon\r\nxxb3/bont\r\n--\r\nNAbo/beau\r\n", 7, "d");
  ASSERT_EQ(lexicon.size(), 3u);
  EXPECT_EQ(lexicon.WordClass(0), "NM");
  EXPECT_EQ(lexicon.WordClass(1), "");
  EXPECT_EQ(lexicon.Items(1), 2u);
  EXPECT_EQ(lexicon.WordClass(2), "NA");
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    EXPECT_EQ(lexicon.PerMillion(e), std::nullopt);
    EXPECT_EQ(lexicon.Lemma(e), "");
  }
}

TEST(DictionaryFormat, ShortFilesAreDicoTxtAndAFailureWhileLookingComesAfterTheBytes) {
  // Shorter than the look at the start: a dico.txt, failing as one.
  DictionaryFailure failure{What::END_WITHOUT_LINE_END};
  // "writ" begins like a table's header but ends too soon to be one, so it is read as a dico.txt,
  // whose first line then lacks its line end.
  failure.line = 1;
  try {
    Read("writ", 2, "d");
    ADD_FAILURE();
  } catch (const DictionaryError& e) {
    EXPECT_EQ(e.failure(), failure);
  }
  // "written" alone is a table's start without the phonetic column.
  try {
    Read("written", 2, "d");
    ADD_FAILURE();
  } catch (const DictionaryError& e) {
    EXPECT_EQ(e.failure(), At(What::TABLE_NO_COLUMN, 1, TC::PHONETIC));
  }
}

// A source that fails after its bytes, as a disk can.
class FailingSource : public input::BlockSource {
 public:
  FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out the bytes from the front, at most a block at a time, and drops what it gave. Once
  // they are gone each call fails with EIO; it reports no end of input, so a reader cannot mistake
  // the failure for a finished file.
  input::FetchResult Fetch(std::span<char> block) override {
    if (bytes_.empty()) return {0, {input::ReadFailure::What::HOST, EIO}};
    const std::size_t n = std::min(block.size(), bytes_.size());
    std::memcpy(block.data(), bytes_.data(), n);
    bytes_.erase(0, n);
    return {static_cast<int>(n)};
  }

 private:
  std::string bytes_;
};

TEST(DictionaryFormat, AReadThatFailsIsTheSameFailureInEitherFormat) {
  // The three inputs stop the reader at different points: inside a dico.txt's first line, after a
  // whole entry, and after a table's header. Treated as an end of input, they could give a missing
  // line end, a success or NO_ENTRY instead of the read failure.
  for (const std::string& bytes : {std::string("NMb"), std::string("NMb3/bon\r\n"), HEADER}) {
    SCOPED_TRACE(bytes);
    FailingSource source(bytes);
    try {
      ReadLexicon(source, "d");
      ADD_FAILURE();
    } catch (const DictionaryError& e) {
      // The system's error number has to come through unchanged, with no line or column set.
      EXPECT_EQ(e.failure(), (DictionaryFailure{What::READ, EIO}));
    }
  }
}

TEST(DictionaryFormat, ATableBeyondTheLimitIsTooLarge) {
  std::string table = HEADER;
  // A valid row, so that size is the only thing that can fail. It is 29 bytes long, so the
  // finished table passes the limit by 29 bytes at most.
  const std::string row = "bon\tb3\tAJ\t1\tboth\tchecked\tbon\n";
  while (table.size() <= DICTIONARY_LIMIT) table += row;
  try {
    Read(table, 1 << 20, "big");
    ADD_FAILURE();
  } catch (const DictionaryError& e) {
    EXPECT_EQ(e.failure(), (DictionaryFailure{What::TOO_LARGE}));
  }
}

// The shipped table, read as the command line reads it.
TEST(ShippedLexicon, ReadsEveryRowWithItsColumns) {
  const Lexicon lexicon = LoadLexicon(VOXIBAR_SOURCE_DIR "/data/lexicon.tsv");
  // Opened in binary so that the line ends are counted as they are stored.
  std::ifstream file(VOXIBAR_SOURCE_DIR "/data/lexicon.tsv", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  // One line end per row, less the header's. This needs the file to end with a line end, or the
  // count comes out one short. Line breaks inside a field are written as escapes and so do not add
  // to it.
  EXPECT_EQ(lexicon.size(),
            static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) - 1);
  std::size_t with_frequency = 0, with_lemma = 0, with_class = 0;
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    // Adds one when the value is present, so a total equal to the number of entries means no row
    // lacks it.
    with_frequency += lexicon.PerMillion(e).has_value();
    with_lemma += !lexicon.Lemma(e).empty();
    with_class += !lexicon.WordClass(e).empty();
  }
  // Stricter than the format, which lets these columns be empty: a row added to the shipped table
  // needs a frequency, a lemma and a class.
  EXPECT_EQ(with_frequency, lexicon.size());
  EXPECT_EQ(with_lemma, lexicon.size());
  EXPECT_EQ(with_class, lexicon.size());
  ASSERT_GT(lexicon.size(), 1u);
  EXPECT_EQ(lexicon.Written(1), "à");
  // Pins the table's second row in full. Reordering the data or changing this row means changing
  // the expectation here too.
  EXPECT_EQ(lexicon.Fields(1), (EntryFields{"a", "à", "PR", 15700.0F, FrequencySource::LITTRE,
                                            ReadingSource::SYNTHESISED, "à"}));
}

}  // namespace
}  // namespace lexicon
