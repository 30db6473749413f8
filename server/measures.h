// A word's measures, one named column each, in the order the page shows them: its forms,
// its syllables and its count under every rule (the row of a table of measures), and the
// frequency and word class where the dictionary has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/lexicon_queries.h"

namespace server {

// No value (the dictionary has none), a text, a count or a measure.
using MeasureValue = std::variant<std::monostate, std::string, std::int64_t, double>;

struct Measure {
  std::string_view name;  // a column of the table of measures
  std::string_view title;
  MeasureValue value;
};

// The measures of answer's word (found), whose reading is the first one.
std::vector<Measure> MeasuresOf(const LexiconQueries& lexicon, std::string_view word,
                                const WordAnswer& answer);

}  // namespace server
