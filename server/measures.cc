#include "server/measures.h"

namespace server {

std::vector<Measure> MeasuresOf(const LexiconQueries& lexicon, std::string_view word,
                                const WordAnswer& answer) {
  const Reading& first = answer.readings.front();
  std::vector<Measure> measures{
      {"written", "Word", first.written},
      {"phonemes", "Phonemes", first.phonemes},
  };
  if (lexicon.has_classes()) {
    measures.push_back({"class", "Class",
                        first.word_class ? MeasureValue(*first.word_class) : MeasureValue()});
  }
  if (lexicon.has_frequencies()) {
    measures.push_back(
        {"frequency", "Per million", first.frequency ? MeasureValue(*first.frequency) : MeasureValue()});
  }
  measures.push_back({"syllables", "Syllables", std::int64_t{first.syllables}});
  for (const RuleInfo& rule : Rules()) {
    measures.push_back(
        {rule.measure, rule.title, static_cast<std::int64_t>(lexicon.Count(word, rule))});
  }
  return measures;
}

}  // namespace server
