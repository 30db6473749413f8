// A query from outside bytes (its word, /CODE/ in the code or IPA, its pattern and its
// relation) run on a small lexicon: nothing breaks, every pronunciation read from IPA is
// in the code and comes back from its printed IPA as the same code, every row is an entry
// of the lexicon, and what is printed is UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "command_line/answer_text.h"
#include "command_line/phoneme_pattern.h"
#include "command_line/query_runner.h"
#include "encoding/utf8.h"
#include "lexicon/lexicon.h"
#include "lexicon/phoneme_code.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const lexicon::Lexicon& Fixture() {
  static const lexicon::Lexicon lexicon = [] {
    lexicon::Lexicon l;
    for (const auto& [p, w] : {std::pair{"b3", "bon"}, {"b3d", "bond"}, {"p3", "pont"},
                               {"fil", "fils"}, {"fis", "fils"}, {"p5", "pain"}, {"b5", "bain"},
                               {"lap5", "lapin"}, {"ete", "\x82t\x82"}, {"a", "a"}}) {
      l.Add(p, w);
    }
    return l;
  }();
  return lexicon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  command_line::Query query;
  query.relation = static_cast<lexicon::Relation>(in.ConsumeIntegralInRange<int>(0, 9));
  query.parameters.onset = in.ConsumeIntegralInRange<std::size_t>(1, 6);
  query.parameters.rhyme = in.ConsumeIntegralInRange<std::size_t>(0, 6);
  query.unit = static_cast<command_line::Unit>(in.ConsumeIntegralInRange<int>(0, 2));
  query.ipa = in.ConsumeBool();
  query.ignore_case = in.ConsumeBool();
  query.long_rows = in.ConsumeBool();
  query.phonemes = in.ConsumeBool();
  query.where = in.ConsumeRandomLengthString(40);
  query.word = in.ConsumeRemainingBytesAsString();

  if (const auto code = lexicon::CodeFromIpa(query.word)) {
    for (const char c : *code) FUZZ_CHECK(lexicon::IsPhoneme(c), "IPA read as a non-phoneme");
    FUZZ_CHECK(lexicon::CodeFromIpa(lexicon::IpaFromCode(*code)) == code,
               "printed IPA not read back as the same code");
  }
  if (!command_line::PhonemePattern(query.where).valid()) query.where.clear();

  const lexicon::Lexicon& lexicon = Fixture();
  command_line::QueryRunner runner(lexicon);
  const command_line::Answer answer = runner.Run(query);
  for (const command_line::MatchRow& row : answer.rows) {
    FUZZ_CHECK(row.entry < lexicon.size(), "a row that is no entry");
  }
  std::string out;
  command_line::AppendRows(lexicon, query, answer, "", out);
  FUZZ_CHECK(encoding::CodePoints(out).has_value(), "rows not UTF-8");
  if (answer.status != command_line::Answer::Status::FOUND) {
    FUZZ_CHECK(encoding::CodePoints(command_line::NotFoundMessage(lexicon, query, answer)).has_value(),
               "message not UTF-8");
  }
  return 0;
}
