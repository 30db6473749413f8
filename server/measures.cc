/*
 * Turns the row of a table's answer into titled, typed values, in the row's order. For each column
 * MeasuresOf looks up a title and lets ValueOf decide from the cell's text whether it is nothing,
 * a text, a count or a decimal.
 */
#include "server/measures.h"

#include <array>
#include <charconv>
#include <utility>

namespace server {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> TITLES{{
    {"written", "Word"},
    {"phonemes", "Phonemes"},
    {"class", "Class"},
    {"frequency", "Per million"},
    {"syllables", "Syllables"},
    {"homophones", "Homophones"},
    {"neighbours", "Neighbours"},
    {"substitutions", "Minimal pairs"},
    {"additions", "One phoneme more"},
    {"deletions", "One phoneme less"},
    {"more_frequent_neighbours", "More frequent neighbours"},
    {"neighbour_log_frequency", "Neighbours' log frequency"},
    {"fwcp", "Frequency-weighted competition"},
    {"cohort", "Cohort"},
    {"uniqueness_point", "Uniqueness point"},
    {"rhymes", "Rhymes"},
}};

std::string_view TitleOf(std::string_view name) {
  for (const auto& [column, title] : TITLES) {
    if (column == name) return title;
  }
  // An unlisted column is its own title. That view points into the answer's row, so the row must
  // outlive the measure.
  return name;
}

// A cell as the value it writes: empty is none, digits a count, a decimal a measure.
MeasureValue ValueOf(std::string_view cell, std::string_view name) {
  if (cell.empty()) return {};
  // These stay text whatever they spell: from_chars would read the word nan as a floating-point
  // number.
  if (name == "written" || name == "phonemes" || name == "class") return std::string(cell);
  const char* end = cell.data() + cell.size();
  std::int64_t count = 0;
  // 12 is read to its end and becomes a count; 12.5 stops at the point and is read again below as
  // a double.
  if (const auto read = std::from_chars(cell.data(), end, count);
      read.ec == std::errc() && read.ptr == end) {
    return count;
  }
  double measure = 0;
  if (const auto read = std::from_chars(cell.data(), end, measure);
      read.ec == std::errc() && read.ptr == end) {
    return measure;
  }
  return std::string(cell);
}

}  // namespace

std::vector<Measure> MeasuresOf(const WordAnswer& table) {
  std::vector<Measure> measures;
  for (const auto& [name, cell] : table.row) {
    measures.push_back({name, TitleOf(name), ValueOf(cell, name)});
  }
  return measures;
}

}  // namespace server
