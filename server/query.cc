/*
 * Checks the parameters of a request and turns them into a query by way of the command line's own
 * option reader, so that both take the same values. ReadQuery first validates each parameter, then
 * collects those that matter in query.given, and from these builds an argument list to be parsed
 * under a lock. QueryParameters goes the other way and gives the parameters of a link, with
 * another word or rule if asked. Filters describes the fields that the loaded dictionary can
 * support. Bad input comes back as a QueryError with status 400, not as an exception.
 */
#include "server/query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>

#include "command_line/command_options.h"
#include "command_line/phoneme_pattern.h"

namespace server {
namespace {

constexpr std::string_view WORD = "word";
constexpr std::string_view RULE = "rule";
constexpr std::string_view LIMIT = "limit";
// The order counts: query.given follows it, and so do the links made from it.
constexpr std::array<std::string_view, 14> LISTING = {
    WORD,    "rule",     "onset", "rhyme", "contrast", "unit", "syllables",
    "class", "min-freq", "where", "sort",  LIMIT,      "ipa",  "ignore-case"};
constexpr std::array<std::string_view, 4> TABLE = {WORD, "unit", "ipa", "ignore-case"};
// The parameters that ask something of the whole dictionary without a word.
constexpr std::array<std::string_view, 5> WHOLE = {"contrast", "syllables", "class", "min-freq",
                                                   "where"};
// Values that ask what their absence asks: a link leaves them out.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> DEFAULTS{
    {{"rule", "sound"}, {"sort", "dictionary"}, {"unit", "word"}}};
// Bytes of a value that a message quotes, at most.
constexpr std::size_t QUOTED_BYTES = 40;

bool IsFlag(std::string_view name) { return name == "ipa" || name == "ignore-case"; }

// getopt_long keeps its state in the process: one reading at a time.
std::mutex reading;

// value for a message: cut where a character begins, so that no half character is shown.
std::string Quoted(std::string_view value) {
  if (value.size() <= QUOTED_BYTES) return "'" + std::string(value) + "'";
  // Bytes of the form 10xxxxxx continue a character. If byte 40 is the second byte of an é, cut
  // moves back to 39 and the é is left out whole.
  std::size_t cut = QUOTED_BYTES;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(value.substr(0, cut)) + "...'";
}

std::string Listed(std::span<const std::string_view> names) {
  std::string list;
  for (const std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

QueryError BadRequest(std::string message) { return {400, std::move(message)}; }

std::optional<std::size_t> Number(std::string_view text, std::size_t limit) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: 12x stops early, and a value too large for size_t sets error.
  // Zero passes here, so a caller that cannot use it must test for it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > limit) {
    return std::nullopt;
  }
  return value;
}

// A flag's value: 1 (or true, on, yes) sets it, 0 (false, off, no) leaves it unset.
std::optional<bool> Flag(std::string_view value) {
  for (const std::string_view on : {"1", "true", "on", "yes"}) {
    if (value == on) return true;
  }
  for (const std::string_view off : {"0", "false", "off", "no"}) {
    if (value == off) return false;
  }
  return std::nullopt;
}

// T is deduced from both arguments, with no conversions, so callers spell out the span and the
// string_view.
template <class T>
bool Among(std::span<const T> values, const T& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

std::span<const std::string_view> ListingParameters() { return LISTING; }

std::vector<FilterInfo> Filters(const LexiconQueries& lexicon) {
  // The default order comes first, as the page's list shows its first choice when none is given.
  std::vector<std::string_view> orders{"dictionary", "alpha"};
  if (lexicon.has_frequencies()) orders.push_back("frequency");
  std::vector<FilterInfo> filters{
      {"syllables", "Syllables", "range", "N, N-M, N- or -M: the vowels of the pronunciation", {}}};
  if (lexicon.has_classes()) {
    filters.push_back({"class", "Word class", "text", "codes, comma-separated (NM,VB)", {}});
  }
  if (lexicon.has_frequencies()) {
    filters.push_back({"min-freq", "Frequency", "number", "at least F per million", {}});
  }
  filters.push_back({"sort", "Order", "choice",
                     "dictionary: as the dictionary lists them; alpha: by letters; "
                     "frequency: commonest first",
                     std::move(orders)});
  filters.push_back({LIMIT, "At most", "number", "list at most N matches", {}});
  filters.push_back({"ipa", "IPA", "flag", "read /IPA/ and show the phonemes in IPA", {}});
  return filters;
}

std::variant<Query, QueryError> ReadQuery(const Parameters& parameters, Asking asking,
                                          bool word_required) {
  const std::span<const std::string_view> known = asking == Asking::LISTING
                                                      ? std::span<const std::string_view>(LISTING)
                                                      : std::span<const std::string_view>(TABLE);
  Query query;
  std::string word;
  for (const auto& [name, value] : parameters) {
    if (!Among(known, std::string_view(name))) {
      return BadRequest("unknown parameter " + Quoted(name) + " (valid: " + Listed(known) + ")");
    }
    // Refused even if the values agree or are empty, since the second pass looks at one value per
    // name.
    if (parameters.count(name) > 1) return BadRequest("parameter " + Quoted(name) + " given twice");
    // A form also sends the fields left blank, so an empty value counts as absent.
    if (value.empty()) continue;
    if (name == WORD) {
      if (value.size() > WORD_BYTES_LIMIT) {
        return BadRequest("word longer than " + std::to_string(WORD_BYTES_LIMIT) +
                          " bytes, longer than any in the dictionary");
      }
      word = value;
    } else if (value.size() > VALUE_BYTES_LIMIT) {
      return BadRequest("parameter " + Quoted(name) + " longer than " +
                        std::to_string(VALUE_BYTES_LIMIT) + " bytes");
    } else if (IsFlag(name)) {
      const auto set = Flag(value);
      if (!set)
        return BadRequest("invalid argument " + Quoted(value) + " for " + Quoted(name) +
                          " (1 or 0)");
      if (!*set) continue;
    } else if (name == LIMIT) {
      const auto limit = Number(value, RESULT_LIMIT);
      if (!limit || *limit == 0) {
        return BadRequest("invalid argument " + Quoted(value) + " for 'limit' (1 to " +
                          std::to_string(RESULT_LIMIT) + ")");
      }
      query.limit = *limit;
    }
  }
  // Walks the known names, not the request, so the same parameters give the same query.given in
  // whatever order they arrived.
  for (const std::string_view name : known) {
    const auto at = parameters.find(std::string(name));
    if (at == parameters.end() || at->second.empty()) continue;
    // Flag can be dereferenced here because the first pass has refused every value it cannot read.
    if (IsFlag(name) && !*Flag(at->second)) continue;
    if (Among(std::span<const std::pair<std::string_view, std::string_view>>(DEFAULTS),
              std::pair<std::string_view, std::string_view>(name, at->second))) {
      // sort=dictionary asks for what happens anyway, so it is dropped and links stay short.
      continue;
    }
    query.given.emplace_back(name, at->second);
  }

  // The command line's reader, given the parameters as its long options.
  bool whole = false;
  for (const auto& [name, value] : query.given)
    whole = whole || Among(std::span<const std::string_view>(WHOLE), std::string_view(name));
  // Options such as sort, ipa or rule do not ask anything by themselves; without a word, one of
  // WHOLE is needed.
  if (word.empty() && !whole) {
    if (word_required) return BadRequest("missing parameter 'word'");
    return query;  // nothing asked: the empty form
  }
  // The first argument stands for the program's name, which getopt_long skips.
  std::vector<std::string> args{"voxibar"};
  for (const auto& [name, value] : query.given) {
    // A rule needs a word; without one the filters ask of the whole dictionary.
    if (name == WORD || name == LIMIT || (name == RULE && word.empty())) continue;
    // Name and value are joined in one argument, so that a value starting with a dash, as in
    // --syllables=-3, is not taken for an option. Flags go without a value, and their presence
    // sets them.
    args.push_back("--" + name + (IsFlag(name) ? "" : "=" + value));
  }
  if (asking == Asking::TABLE) args.emplace_back("--table");
  if (!word.empty()) {
    // Ends the options, so that a word starting with a dash is read as a word.
    args.emplace_back("--");
    args.push_back(word);
  }
  // The pointers lead into the strings of args, which must not grow or change from here until the
  // parse is done. The closing null is not counted in the size passed on.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  command_line::CommandOptions options;
  {
    // Held for the parse alone; options is declared outside the block so that the rest runs
    // without the lock.
    const std::lock_guard hold(reading);
    options = command_line::ReadCommandLine(static_cast<int>(args.size()), argv.data());
  }
  if (options.action == command_line::Action::USAGE_ERROR) return BadRequest(options.error);
  query.asked = std::move(options.query);
  // The word is set from the request itself, whatever the reader made of its argument.
  query.asked.word = word;
  if (!query.asked.where.empty()) {
    // Compiled here just to check it, so that a bad pattern is answered as an error before any
    // search runs.
    const command_line::PhonemePattern pattern(query.asked.where);
    if (!pattern.valid()) {
      return BadRequest("invalid pattern " + Quoted(query.asked.where) +
                        " for 'where': " + *pattern.problem());
    }
  }
  // One past the bound, so that a list cut there says so.
  query.asked.limit = RESULT_LIMIT + 1;
  return query;
}

std::vector<std::pair<std::string, std::string>> QueryParameters(
    const Query& query, std::optional<std::string_view> word,
    std::optional<std::string_view> rule) {
  std::vector<std::pair<std::string, std::string>> out;
  // The word is written even when empty, so out has a first element and the insertion at begin() +
  // 1 below is valid.
  out.emplace_back(WORD, word ? std::string(*word) : query.word());
  for (const auto& [name, value] : query.given) {
    if (name == WORD) continue;
    // A new rule replaces the old one and drops the options tied to another: contrast goes in any
    // case, onset stays for cohort and rhyme for rhyme.
    if (rule && (name == RULE || name == "contrast" || (name == "onset" && *rule != "cohort") ||
                 (name == "rhyme" && *rule != "rhyme"))) {
      continue;
    }
    out.emplace_back(name, value);
  }
  if (rule && *rule != "sound") {
    // Put right after the word, where LISTING has it, so that this link matches one made from a
    // query read with that rule.
    out.insert(out.begin() + 1, {std::string(RULE), std::string(*rule)});
  }
  return out;
}

}  // namespace server
