// A word's measures, one named column each, in the order the page shows them: the row of
// the command line's --table, each value as a number where it is one, with a title for
// the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/lexicon_queries.h"

namespace server {

// No value (the dictionary has none), a text, a count or a measure.
using MeasureValue = std::variant<std::monostate, std::string, std::int64_t, double>;

struct Measure {
  std::string name;  // a column of --table
  std::string_view title;
  MeasureValue value;
};

// The measures of a table's answer (found).
std::vector<Measure> MeasuresOf(const WordAnswer& table);

}  // namespace server
