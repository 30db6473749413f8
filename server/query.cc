#include "server/query.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace server {
namespace {

constexpr std::string_view WORD = "word";
constexpr std::string_view RULE = "rule";
constexpr std::string_view SYLLABLES = "syllables";
constexpr std::string_view SORT = "sort";
constexpr std::string_view LIMIT = "limit";
// More syllables than any French word has; a bound keeps the numbers small.
constexpr int SYLLABLES_LIMIT = 99;
// Bytes of a value that a message quotes, at most.
constexpr std::size_t QUOTED_BYTES = 40;

// value for a message: cut where a character begins, so that no half character is shown.
std::string Quoted(std::string_view value) {
  if (value.size() <= QUOTED_BYTES) return "'" + std::string(value) + "'";
  std::size_t cut = QUOTED_BYTES;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(value.substr(0, cut)) + "...'";
}

std::string Listed(const std::vector<std::string_view>& names) {
  std::string list;
  for (const std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

QueryError BadRequest(std::string message) { return {400, std::move(message)}; }

std::optional<int> Number(std::string_view text, int limit) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > limit) {
    return std::nullopt;
  }
  return value;
}

// N, N-M, N- (at least N) or -M (at most M).
bool ReadSyllables(std::string_view text, Query& query) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const auto n = Number(text, SYLLABLES_LIMIT);
    if (!n) return false;
    query.min_syllables = query.max_syllables = *n;
    return true;
  }
  const std::string_view low = text.substr(0, dash), high = text.substr(dash + 1);
  if (low.empty() && high.empty()) return false;
  const auto min = low.empty() ? std::optional<int>(0) : Number(low, SYLLABLES_LIMIT);
  const auto max = high.empty() ? std::optional<int>(-1) : Number(high, SYLLABLES_LIMIT);
  if (!min || !max || (*max >= 0 && *max < *min)) return false;
  query.min_syllables = *min;
  query.max_syllables = *max;
  return true;
}

std::vector<std::string_view> RuleNames() {
  std::vector<std::string_view> names;
  for (const RuleInfo& rule : Rules()) names.push_back(rule.name);
  return names;
}

}  // namespace

std::vector<FilterInfo> Filters(const LexiconQueries& lexicon) {
  std::vector<std::string_view> orders{"dictionary"};
  if (lexicon.has_frequencies()) orders.push_back("frequency");
  return {
      {SYLLABLES, "Syllables", "range", "N, N-M, N- or -M: the vowels of the pronunciation", {}},
      {SORT, "Order", "choice", "dictionary: as the dictionary lists them; frequency: commonest first",
       std::move(orders)},
      {LIMIT, "At most", "number", "list at most N matches", {}},
  };
}

std::variant<Query, QueryError> ReadQuery(const Parameters& parameters,
                                          const LexiconQueries& lexicon, bool with_filters,
                                          bool word_required) {
  const std::vector<FilterInfo> filters = Filters(lexicon);
  std::vector<std::string_view> known{WORD};
  if (with_filters) {
    known.push_back(RULE);
    for (const FilterInfo& filter : filters) known.push_back(filter.name);
  }
  Query query;
  for (auto at = parameters.begin(); at != parameters.end(); ++at) {
    const auto& [name, value] = *at;
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      return BadRequest("unknown parameter " + Quoted(name) + " (valid: " + Listed(known) + ")");
    }
    if (parameters.count(name) > 1) return BadRequest("parameter " + Quoted(name) + " given twice");
    if (value.empty()) continue;
    if (name == WORD) {
      if (value.size() > WORD_BYTES_LIMIT) {
        return BadRequest("word longer than " + std::to_string(WORD_BYTES_LIMIT) +
                          " bytes, longer than any in the dictionary");
      }
      query.word = value;
    } else if (name == RULE) {
      query.rule = RuleNamed(value);
      if (query.rule == nullptr) {
        return BadRequest("invalid argument " + Quoted(value) + " for 'rule' (valid: " +
                          Listed(RuleNames()) + ")");
      }
    } else if (name == SYLLABLES) {
      if (!ReadSyllables(value, query)) {
        return BadRequest("invalid argument " + Quoted(value) +
                          " for 'syllables' (N, N-M, N- or -M, each at most " +
                          std::to_string(SYLLABLES_LIMIT) + ")");
      }
    } else if (name == SORT) {
      const std::vector<std::string_view>& orders = filters[1].choices;
      if (std::find(orders.begin(), orders.end(), value) == orders.end()) {
        return BadRequest("invalid argument " + Quoted(value) + " for 'sort' (valid: " +
                          Listed(orders) + ")");
      }
      query.sort = value;
    } else if (name == LIMIT) {
      const auto limit = Number(value, static_cast<int>(RESULT_LIMIT));
      if (!limit || *limit == 0) {
        return BadRequest("invalid argument " + Quoted(value) + " for 'limit' (1 to " +
                          std::to_string(RESULT_LIMIT) + ")");
      }
      query.limit = static_cast<std::size_t>(*limit);
    }
  }
  if (word_required && query.word.empty()) return BadRequest("missing parameter 'word'");
  return query;
}

Listing Filtered(std::vector<Reading> matches, const Query& query) {
  std::erase_if(matches, [&query](const Reading& r) {
    return r.syllables < query.min_syllables ||
           (query.max_syllables >= 0 && r.syllables > query.max_syllables);
  });
  if (query.sort == "frequency") {
    // Commonest first; those without a frequency last; ties as the dictionary lists them.
    std::stable_sort(matches.begin(), matches.end(), [](const Reading& a, const Reading& b) {
      return a.frequency.value_or(-1) > b.frequency.value_or(-1);
    });
  }
  Listing listing;
  listing.total = matches.size();
  if (matches.size() > query.limit) matches.resize(query.limit);
  listing.matches = std::move(matches);
  return listing;
}

std::vector<std::pair<std::string, std::string>> QueryParameters(
    const Query& query, std::optional<std::string_view> word) {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back(WORD, word ? std::string(*word) : query.word);
  if (query.rule != &Rules().front()) out.emplace_back(RULE, query.rule->name);
  if (query.min_syllables > 0 || query.max_syllables >= 0) {
    std::string range = std::to_string(query.min_syllables);
    if (query.max_syllables != query.min_syllables) {
      if (query.min_syllables == 0) range.clear();
      range += '-';
      if (query.max_syllables >= 0) range += std::to_string(query.max_syllables);
    }
    out.emplace_back(SYLLABLES, range);
  }
  if (query.sort != "dictionary") out.emplace_back(SORT, query.sort);
  if (query.limit != RESULT_LIMIT) out.emplace_back(LIMIT, std::to_string(query.limit));
  return out;
}

}  // namespace server
