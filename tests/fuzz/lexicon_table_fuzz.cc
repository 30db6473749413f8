// The lexicon table's reader on any bytes: it fails with the file's name, or every entry
// it holds has both forms, within their limits, in UTF-8, a class that is a code and a
// frequency of at least 0; written out again as a table (escaped) the entries read back
// the same; and the reader of any dictionary, fetching the bytes in pieces of any size,
// tells the format and reads the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "input/block_source.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/piece_source.h"

namespace {

using fuzz::PieceSource;

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
}

// The shortest decimal that reads back as value, without an exponent (as the table takes).
std::string Number(float value) {
  char number[256];
  const auto result =
      std::to_chars(number, number + sizeof number, value, std::chars_format::fixed);
  return std::string(number, result.ptr);
}

constexpr const char* FREQUENCY_NAMES[] = {"",       "subtitles", "wikipedia", "both",
                                           "littre", "estimated", "floor"};
constexpr const char* READING_NAMES[] = {"", "checked", "derived", "synthesised"};

// The lexicon as a table of the seven columns, frequencies written exactly.
std::string Table(const lexicon::Lexicon& lexicon) {
  std::string table =
      "written\tphonetic\tclass\tper_million\tfrequency_source\treading_source\tlemma\n";
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const lexicon::EntryFields f = lexicon.Fields(e);
    AppendEscaped(table, f.written);
    table += '\t';
    AppendEscaped(table, f.phonetic);
    table += '\t';
    table += f.word_class;
    table += '\t';
    if (f.per_million) table += Number(*f.per_million);
    table += '\t';
    table += FREQUENCY_NAMES[static_cast<int>(f.frequency_source)];
    table += '\t';
    table += READING_NAMES[static_cast<int>(f.reading_source)];
    table += '\t';
    AppendEscaped(table, f.lemma);
    table += '\n';
  }
  return table;
}

std::string Shape(const lexicon::Lexicon& lexicon) {
  std::string shape;
  for (std::size_t e = 0; e < lexicon.size(); ++e) {
    const lexicon::EntryFields f = lexicon.Fields(e);
    shape += std::string(f.written) + '\0' + std::string(f.phonetic) + '\0' +
             std::string(f.word_class) + '\0' + (f.per_million ? Number(*f.per_million) : "-") +
             '\0' + std::to_string(static_cast<int>(f.frequency_source)) +
             std::to_string(static_cast<int>(f.reading_source)) + std::string(f.lemma) + '\n';
  }
  return shape;
}

std::optional<lexicon::Lexicon> Parse(const std::string& bytes, std::string& message) {
  try {
    return lexicon::ParseLexiconTable(bytes, "fuzz.tsv");
  } catch (const lexicon::DictionaryError& e) {
    message = e.name();
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(1, 4096);
  const bool with_header = in.ConsumeBool();
  std::string bytes = in.ConsumeRemainingBytesAsString();
  // Most inputs start as a table does, so that the rows are what is explored.
  if (with_header) bytes.insert(0, "written\tphonetic\tclass\tper_million\tlemma\n");

  std::string message;
  const std::optional<lexicon::Lexicon> parsed = Parse(bytes, message);
  if (lexicon::IsLexiconTable(bytes)) {
    PieceSource source(bytes, piece);
    try {
      const lexicon::Lexicon read = lexicon::ReadLexicon(source, "fuzz.tsv");
      FUZZ_CHECK(parsed && Shape(read) == Shape(*parsed), "the reader reads the table the same");
    } catch (const lexicon::DictionaryError&) {
      FUZZ_CHECK(!parsed, "the reader fails where the table does");
    }
  }
  if (!parsed) {
    FUZZ_CHECK(message == "fuzz.tsv", "the failure names the file");
    return 0;
  }
  FUZZ_CHECK(parsed->size() > 0, "a table read holds an entry");
  FUZZ_CHECK(parsed->encoding() == lexicon::TextEncoding::UTF8, "a table is UTF-8");
  for (std::size_t e = 0; e < parsed->size(); ++e) {
    const lexicon::EntryFields f = parsed->Fields(e);
    FUZZ_CHECK(!f.written.empty() && f.written.size() <= lexicon::TABLE_TEXT_LIMIT,
               "a written form within its limit");
    FUZZ_CHECK(!f.phonetic.empty() && f.phonetic.size() <= lexicon::TABLE_PHONETIC_LIMIT,
               "a phonetic form within its limit");
    FUZZ_CHECK(f.lemma.size() <= lexicon::TABLE_TEXT_LIMIT, "a lemma within its limit");
    FUZZ_CHECK(f.word_class.empty() || lexicon::IsWordClass(f.word_class), "a class is a code");
    FUZZ_CHECK(!f.per_million || *f.per_million >= 0, "a frequency is at least 0");
  }
  std::string again_message;
  const std::optional<lexicon::Lexicon> again = Parse(Table(*parsed), again_message);
  FUZZ_CHECK(again && Shape(*again) == Shape(*parsed),
             "the entries written out read back the same");
  return 0;
}
