/*
 * Turns the results of queries into JSON bodies, built with the ordered type so that fields come
 * out in the order they are added here. Each public function puts together one object and hands it
 * to Text, where it becomes a string. A value that is absent is written as null or its field is
 * left out, depending on the field.
 */
#include "server/api_text.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

using Json = nlohmann::ordered_json;

// The whole object goes on one line. With the default error handler dump() would throw on bytes
// that are not UTF-8.
std::string Text(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// A default Json is null, so a missing number is not mistaken for 0.
Json Nullable(const std::optional<double>& value) { return value ? Json(*value) : Json(); }

// A value that holds none of the three types becomes null. Counts stay integers: 3 is written 3,
// where a double would come out as 3.0.
Json ValueJson(const MeasureValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* count = std::get_if<std::int64_t>(&value)) return *count;
  if (const auto* number = std::get_if<double>(&value)) return *number;
  return nullptr;
}

// The columns of a listing, as the page's table shows them.
Json Columns(const LexiconQueries& lexicon) {
  Json columns = Json::array();
  // The braces make an object because each element is a pair that begins with a string; an element
  // of another shape would make the whole an array.
  columns.push_back({{"name", "written"}, {"title", "Word"}});
  columns.push_back({{"name", "phonemes"}, {"title", "Phonemes"}});
  if (lexicon.has_classes()) columns.push_back({{"name", "class"}, {"title", "Class"}});
  // Only the column depends on this: a match carries its frequency field either way, null when
  // unknown.
  if (lexicon.has_frequencies()) {
    columns.push_back({{"name", "frequency"}, {"title", "Per million"}});
  }
  return columns;
}

}  // namespace

std::string OptionsJson(const LexiconQueries& lexicon) {
  Json rules = Json::array();
  for (const RuleInfo& rule : Rules()) {
    rules.push_back({{"name", rule.name},
                     {"title", rule.title},
                     {"measure", rule.measure},
                     {"description", rule.description}});
  }
  Json filters = Json::array();
  for (const FilterInfo& filter : Filters(lexicon)) {
    Json f = {{"name", filter.name},
              {"title", filter.title},
              {"kind", filter.kind},
              {"description", filter.description}};
    if (!filter.choices.empty()) f["choices"] = filter.choices;
    filters.push_back(std::move(f));
  }
  return Text({
      {"dictionary", {{"name", lexicon.name()}, {"entries", lexicon.entries()}}},
      {"rules", std::move(rules)},
      {"filters", std::move(filters)},
      {"columns", Columns(lexicon)},
      {"parameters", ListingParameters()},
      {"limits",
       {{"word_bytes", WORD_BYTES_LIMIT},
        {"value_bytes", VALUE_BYTES_LIMIT},
        {"results", RESULT_LIMIT}}},
  });
}

std::string MatchesJson(const LexiconQueries& lexicon, const Query& query,
                        const WordAnswer& answer) {
  // Made an array from the start, so that an empty list is written [] and not null.
  Json readings = Json::array();
  for (const Reading& r : answer.readings) readings.push_back(r.phonemes);
  Json matches = Json::array();
  for (const Reading& m : answer.matches) {
    Json match = {
        {"written", m.written}, {"phonemes", m.phonemes}, {"frequency", Nullable(m.frequency)}};
    // A match without a class gets null when the lexicon has classes, so the field is in every
    // match or in none.
    if (lexicon.has_classes()) match["class"] = m.word_class ? Json(*m.word_class) : Json();
    if (m.pair) match["pair"] = *m.pair;
    matches.push_back(std::move(match));
  }
  Json parameters = Json::object();
  for (const auto& [name, value] : query.given) parameters[name] = value;
  // With 1200 matches found and 500 kept, total is 1200 and truncated is true.
  return Text({
      {"word", query.word()},
      {"rule", RuleOf(query.asked).name},
      {"parameters", std::move(parameters)},
      {"phonemes", answer.readings.empty() ? Json() : Json(answer.readings.front().phonemes)},
      {"readings", std::move(readings)},
      {"total", answer.total},
      {"truncated", answer.matches.size() < answer.total},
      {"matches", std::move(matches)},
  });
}

// The columns keep the order and the titles, the row the values under the same names; one pass
// fills both, so they agree.
std::string TableJson(std::string_view word, const std::vector<Measure>& measures) {
  Json columns = Json::array();
  Json row = Json::object();
  for (const Measure& m : measures) {
    columns.push_back({{"name", m.name}, {"title", m.title}});
    row[std::string(m.name)] = ValueJson(m.value);
  }
  return Text({{"word", word}, {"columns", std::move(columns)}, {"row", std::move(row)}});
}

std::string ErrorJson(const QueryError& error) {
  return Text({{"error", error.message}, {"status", error.status}});
}

std::string NotFoundJson(std::string_view word, const std::string& message,
                         const std::vector<std::string>& suggestions) {
  return Text({{"error", message}, {"status", 404}, {"word", word}, {"suggestions", suggestions}});
}

}  // namespace server
