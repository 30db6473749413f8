#include "command_line/query_runner.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "command_line/phoneme_pattern.h"
#include "command_line/spelling_index.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "command_line/word_lines.h"
#include "encoding/utf8.h"
#include "lexicon/lexicon.h"
#include "lexicon/phoneme_code.h"
#include "lexicon/word_matches.h"

namespace command_line {
namespace {

using lexicon::Relation;

// Words looked up by a scan before the written forms are filed (as MatchFinder does),
// later than the index, whose own filing serves instead once a rule's index is built.
constexpr std::size_t FILE_AFTER = 2 * lexicon::MatchFinder::INDEX_AFTER;
// The same, for the spelling index of the words not found.
constexpr std::size_t SPELLING_INDEX_AFTER = 4;

std::string CaselessUtf8(std::string_view utf8) {
  const auto folded = encoding::Normalized(utf8, encoding::NormalForm::CASELESS);
  std::string out;
  if (!folded) return out;
  for (const char32_t cp : *folded) encoding::AppendUtf8(out, cp);
  return out;
}

bool IsCode(std::string_view text) {
  return std::all_of(text.begin(), text.end(), lexicon::IsPhoneme);
}

bool IsOldRule(Relation relation) {
  return relation == Relation::SOUND || relation == Relation::NEIGHBOUR ||
         relation == Relation::HOMOPHONE || relation == Relation::RHYME;
}

// The one edit from the first reading it is one edit from.
std::optional<lexicon::Edit> ChangeFrom(const std::vector<std::string>& readings,
                                        std::string_view form) {
  for (const std::string& r : readings) {
    if (auto edit = lexicon::EditBetween(r, form)) return edit;
  }
  return std::nullopt;
}

std::size_t SharedFinalWith(const std::vector<std::string>& readings, std::string_view form) {
  std::size_t best = 0;
  for (const std::string& r : readings) best = std::max(best, lexicon::SharedFinal(r, form));
  return best;
}

lexicon::CountUnit CountUnitOf(Unit unit) {
  switch (unit) {
    case Unit::WORD:
      return lexicon::CountUnit::WORD;
    case Unit::PRONUNCIATION:
      return lexicon::CountUnit::PRONUNCIATION;
    case Unit::ENTRY:
      break;
  }
  return lexicon::CountUnit::ENTRY;
}

// rows in the order of keys: pairs of a sort key and the row's place.
template <class Key>
void Reorder(std::vector<MatchRow>& rows, const std::vector<std::pair<Key, std::size_t>>& keys) {
  std::vector<MatchRow> sorted;
  sorted.reserve(rows.size());
  for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
  rows = std::move(sorted);
}

}  // namespace

bool QueryRunner::HasFrequencies() const {
  for (std::size_t e = 0; e < lexicon_.size(); ++e) {
    if (lexicon_.PerMillion(e)) return true;
  }
  return false;
}

// The frequency of every entry (0 for one without); none when the dictionary has none.
std::vector<double> QueryRunner::Frequencies() const {
  if (!HasFrequencies()) return {};
  std::vector<double> frequencies(lexicon_.size());
  for (std::size_t e = 0; e < lexicon_.size(); ++e)
    frequencies[e] = lexicon_.PerMillion(e).value_or(0);
  return frequencies;
}

double QueryRunner::FrequencyOf(const MatchRow& row) const {
  double f = lexicon_.PerMillion(row.entry).value_or(0);
  for (const std::uint32_t e : row.entries)
    f = std::max<double>(f, lexicon_.PerMillion(e).value_or(0));
  return f;
}

QueryRunner::QueryRunner(const lexicon::Lexicon& lexicon) : lexicon_(lexicon) {}
QueryRunner::~QueryRunner() = default;

lexicon::MatchFinder& QueryRunner::FinderFor(lexicon::Rule rule) {
  return finders_.try_emplace(rule, lexicon_, rule).first->second;
}

std::vector<std::uint32_t> QueryRunner::EntriesWritten(std::string_view cp437) {
  std::vector<std::uint32_t> entries;
  // A table's measures file the written forms already.
  if (measures_) {
    const auto values = measures_->EntriesWritten(cp437);
    return {values.begin(), values.end()};
  }
  // An index built for the queries files them too: a second filing of every written form
  // would cost a lexicon of every French form tens of bytes an entry.
  const lexicon::StringRuns* filing = written_ ? &*written_ : nullptr;
  for (auto it = finders_.begin(); !filing && it != finders_.end(); ++it) {
    filing = it->second.WrittenForms();
  }
  if (!filing && ++lookups_ > FILE_AFTER) {
    std::vector<std::pair<std::string_view, std::uint32_t>> filed(lexicon_.size());
    for (std::uint32_t e = 0; e < lexicon_.size(); ++e) filed[e] = {lexicon_.Written(e), e};
    written_.emplace();
    written_->Build(filed);
    filing = &*written_;
  }
  if (filing) {
    const std::uint32_t id = filing->Find(cp437);
    if (id != lexicon::StringRuns::NONE) {
      const auto values = filing->Values(id);
      entries.assign(values.begin(), values.end());
    }
    return entries;
  }
  for (std::uint32_t e = 0; e < lexicon_.size(); ++e) {
    if (lexicon_.Written(e) == cp437) entries.push_back(e);
  }
  return entries;
}

std::vector<std::uint32_t> QueryRunner::EntriesCaseless(const std::string& utf8) {
  if (!caseless_) {
    caseless_text_.resize(lexicon_.size());
    std::string text;
    std::vector<std::pair<std::string_view, std::uint32_t>> filed(lexicon_.size());
    for (std::uint32_t e = 0; e < lexicon_.size(); ++e) {
      text.clear();
      AppendDictionaryText(text, lexicon_.Written(e), lexicon_.encoding());
      caseless_text_[e] = CaselessUtf8(text);
    }
    for (std::uint32_t e = 0; e < lexicon_.size(); ++e) filed[e] = {caseless_text_[e], e};
    caseless_.emplace();
    caseless_->Build(filed);
  }
  std::vector<std::uint32_t> entries;
  const std::uint32_t id = caseless_->Find(CaselessUtf8(utf8));
  if (id == lexicon::StringRuns::NONE) return entries;
  // The first written form of those that fold alike, with all its entries.
  const std::uint32_t first = caseless_->Values(id).front();
  return EntriesWritten(lexicon_.Written(first));
}

std::vector<std::uint32_t> QueryRunner::Suggestions(const std::string& word) {
  if (!spelling_ && ++not_found_ > SPELLING_INDEX_AFTER) {
    spelling_ = std::make_unique<SpellingIndex>(lexicon_);
  }
  return spelling_ ? spelling_->Suggest(word) : SuggestSpellings(lexicon_, word);
}

// The word's entries and readings into answer, its written form (CP437) into written
// (empty for a pronunciation); false, with the status said, when it is not found.
bool QueryRunner::Resolve(const Query& query, Answer& answer, std::string& written) {
  using Status = Answer::Status;
  const std::string& word = query.word;
  written.clear();
  if (word.size() > WORD_LIMIT) {
    answer.status = Status::TOO_LONG;
    return false;
  }
  if (word.size() >= 2 && word.front() == '/' && word.back() == '/') {
    const std::string_view inside = std::string_view(word).substr(1, word.size() - 2);
    std::optional<std::string> code;
    if (query.ipa) {
      code = lexicon::CodeFromIpa(inside);
    } else if (IsCode(inside)) {
      code = std::string(inside);
    }
    if (!code || code->empty()) {
      answer.status = Status::NOT_A_CODE;
      return false;
    }
    answer.readings.push_back(*code);
    return true;
  }
  switch (EncodeWord(word, lexicon_.encoding(), written)) {
    case WordEncoding::CP437:
    case WordEncoding::UTF8:
      break;
    case WordEncoding::INVALID_UTF8:
      answer.status = Status::NOT_UTF8;
      return false;
    case WordEncoding::NOT_IN_CP437:
      answer.status = Status::NOT_IN_CP437;
      return false;
  }
  answer.own = EntriesWritten(written);
  if (answer.own.empty() && query.ignore_case) {
    answer.own = EntriesCaseless(word);
    if (!answer.own.empty()) written = lexicon_.Written(answer.own.front());
  }
  if (answer.own.empty()) {
    answer.status = Status::NOT_FOUND;
    answer.suggestions = Suggestions(word);
    return false;
  }
  for (const std::uint32_t e : answer.own) {
    const std::string_view phonetic = lexicon_.Phonetic(e);
    if (std::find(answer.readings.begin(), answer.readings.end(), phonetic) ==
        answer.readings.end()) {
      answer.readings.emplace_back(phonetic);
    }
    // sound compares with the first entry only, as the full-screen lookup does.
    if (query.relation == Relation::SOUND && !query.contrast) break;
  }
  return true;
}

bool QueryRunner::Kept(const Query& query, std::uint32_t entry) {
  const std::string_view phonetic = lexicon_.Phonetic(entry);
  if (!query.classes.empty()) {
    const std::string_view word_class = lexicon_.WordClass(entry);
    if (std::find(query.classes.begin(), query.classes.end(), word_class) == query.classes.end()) {
      return false;
    }
  }
  if (query.min_frequency && lexicon_.PerMillion(entry).value_or(0) < *query.min_frequency) {
    return false;
  }
  if (query.syllables) {
    const int n = lexicon::Syllables(phonetic);
    if (n < query.syllables->min || n > query.syllables->max) return false;
  }
  if (!query.where.empty()) {
    if (!pattern_ || pattern_text_ != query.where) {
      pattern_ = std::make_unique<PhonemePattern>(query.where);
      pattern_text_ = query.where;
    }
    if (!pattern_->valid() || !pattern_->Matches(phonetic)) return false;
  }
  return true;
}

void QueryRunner::Collect(const Query& query, const std::optional<std::string>& written,
                          Answer& answer) {
  std::vector<MatchRow>& rows = answer.rows;
  const auto add = [&](std::uint32_t e, std::size_t lines) {
    if (!Kept(query, e)) return;
    MatchRow row{e, lines, {}, 0, std::nullopt, std::nullopt};
    // A count needs neither what changed nor the rhyme's richness (which only orders).
    if (query.report != Report::COUNT) {
      const std::string_view form = lexicon_.Phonetic(e);
      row.shared_final = SharedFinalWith(answer.readings, form);
      row.change = ChangeFrom(answer.readings, form);
    }
    rows.push_back(std::move(row));
  };
  if (query.whole_lexicon && query.contrast) {
    CollectPairs(query, answer);
    return;
  }
  if (query.whole_lexicon) {
    for (std::uint32_t e = 0; e < lexicon_.size(); ++e) add(e, 1);
    return;
  }
  if (query.contrast) {
    for (std::uint32_t e = 0; e < lexicon_.size(); ++e) {
      if (written && lexicon_.Written(e) == *written) continue;
      for (const std::string& r : answer.readings) {
        const auto at =
            lexicon::ContrastAt(r, lexicon_.Phonetic(e), query.contrast->a, query.contrast->b);
        if (!at) continue;
        add(e, 1);
        break;
      }
    }
    return;
  }
  const Relation relation = query.relation;
  if (const auto rule = lexicon::RuleOf(relation)) {
    lexicon::MatchFinder& finder = FinderFor(*rule);
    const lexicon::Query asked =
        written ? lexicon::Query::Word(*written) : lexicon::Query::Reading(answer.readings.front());
    const lexicon::Matches& matches = finder.Find(asked);
    const bool entry_lines = query.unit == Unit::ENTRY;
    // The empty entry has no class, frequency or phonemes to filter by.
    if (matches.leading && entry_lines && !query.syllables && query.where.empty()) {
      answer.leading_lines = lexicon_.leading_items();
    }
    for (const std::uint32_t e : matches.entries) {
      if (!IsOldRule(relation) || relation == Relation::RHYME) {
        bool related = false;
        for (const std::string& r : answer.readings) {
          related =
              related || lexicon::Relates(relation, query.parameters, r, lexicon_.Phonetic(e));
        }
        if (!related) continue;
      }
      add(e, entry_lines ? lexicon::LinesOf(lexicon_, *rule, e) : 1);
    }
    return;
  }
  // Cohorts and embeddings: a look at every entry, the word's own written form left out.
  for (std::uint32_t e = 0; e < lexicon_.size(); ++e) {
    if (written && lexicon_.Written(e) == *written) continue;
    for (const std::string& r : answer.readings) {
      if (!lexicon::Relates(relation, query.parameters, r, lexicon_.Phonetic(e))) continue;
      add(e, 1);
      break;
    }
  }
}

bool QueryRunner::CountAlone(const Query& query, const std::optional<std::string>& written,
                             Answer& answer) {
  const bool plain = query.report == Report::COUNT && !query.limit && query.classes.empty() &&
                     !query.min_frequency && !query.syllables && query.where.empty() &&
                     !query.contrast && IsOldRule(query.relation) &&
                     query.relation != Relation::RHYME;
  const auto rule = lexicon::RuleOf(query.relation);
  if (!plain || !rule) return false;
  lexicon::MatchFinder& finder = FinderFor(*rule);
  const lexicon::Query asked =
      written ? lexicon::Query::Word(*written) : lexicon::Query::Reading(answer.readings.front());
  if (query.unit == Unit::ENTRY) {
    // The index counts the lines without listing the matches.
    answer.counted = finder.Count(asked).value_or(0);
    return true;
  }
  // One a written or phonetic form, as Order keeps them.
  std::vector<std::string_view> units;
  for (const std::uint32_t e : finder.Find(asked).entries) {
    units.push_back(query.unit == Unit::WORD ? lexicon_.Written(e) : lexicon_.Phonetic(e));
  }
  std::sort(units.begin(), units.end());
  answer.counted =
      static_cast<std::size_t>(std::unique(units.begin(), units.end()) - units.begin());
  return true;
}

// Every minimal pair of the lexicon for the contrast: each entry with a at some position
// paired with the entries whose form has b there instead, in dictionary order of the first.
void QueryRunner::CollectPairs(const Query& query, Answer& answer) {
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(lexicon_.size());
  for (std::uint32_t e = 0; e < lexicon_.size(); ++e) filed[e] = {lexicon_.Phonetic(e), e};
  lexicon::StringRuns forms;
  forms.Build(filed);
  std::string other;
  for (std::uint32_t e = 0; e < lexicon_.size(); ++e) {
    if (!Kept(query, e)) continue;
    const std::string_view form = lexicon_.Phonetic(e);
    for (std::size_t i = 0; i < form.size(); ++i) {
      if (form[i] != query.contrast->a) continue;
      other.assign(form);
      other[i] = query.contrast->b;
      const std::uint32_t id = forms.Find(other);
      if (id == lexicon::StringRuns::NONE) continue;
      for (const std::uint32_t o : forms.Values(id)) {
        if (!Kept(query, o)) continue;
        MatchRow row{e, 1, {}, 0, lexicon::Edit{Relation::SUBSTITUTION, i, form[i], other[i]}, o};
        answer.rows.push_back(std::move(row));
      }
    }
  }
}

void QueryRunner::Order(const Query& query, Answer& answer) const {
  std::vector<MatchRow>& rows = answer.rows;
  // One row per unit: the first entry of each written or phonetic form, in the order met.
  if (query.unit != Unit::ENTRY) {
    std::vector<MatchRow> units;
    // Views into the lexicon, not copies: a count of every written form meets millions.
    using Key = std::pair<std::string_view, std::string_view>;
    const auto hash = [](const Key& k) {
      const std::size_t h = std::hash<std::string_view>()(k.first);
      return h ^ (std::hash<std::string_view>()(k.second) + 0x9e3779b97f4a7c15 + (h << 6));
    };
    std::unordered_map<Key, std::size_t, decltype(hash)> seen(rows.size(), hash);
    const auto key_of = [&](std::uint32_t e) {
      return query.unit == Unit::WORD ? lexicon_.Written(e) : lexicon_.Phonetic(e);
    };
    for (MatchRow& row : rows) {
      // A pair is one unit by both its members.
      const Key key{key_of(row.entry), row.other ? key_of(*row.other) : std::string_view()};
      const auto [at, fresh] = seen.try_emplace(key, units.size());
      if (fresh) {
        row.entries = {row.entry};
        units.push_back(std::move(row));
      } else {
        MatchRow& unit = units[at->second];
        unit.entries.push_back(row.entry);
        unit.shared_final = std::max(unit.shared_final, row.shared_final);
      }
    }
    rows = std::move(units);
  }
  if (query.order == Order::ALPHA) {
    // Letters without accents and case first, so that é sorts among the e.
    std::vector<std::pair<std::u32string, std::size_t>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      FoldWritten(lexicon_.Written(rows[i].entry), lexicon_.encoding(), keys[i].first);
      keys[i].second = i;
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return lexicon_.Written(rows[a.second].entry) < lexicon_.Written(rows[b.second].entry);
    });
    Reorder(rows, keys);
  }
  if (query.order == Order::FREQUENCY) {
    std::vector<std::pair<double, std::size_t>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = {FrequencyOf(rows[i]), i};
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Reorder(rows, keys);
  }
  // A poet's rhymes: the richest first.
  if (query.relation == Relation::RHYME && !query.contrast && !query.whole_lexicon) {
    std::stable_sort(rows.begin(), rows.end(), [](const MatchRow& a, const MatchRow& b) {
      return a.shared_final > b.shared_final;
    });
  }
  if (query.limit && rows.size() > *query.limit) rows.resize(*query.limit);
}

void QueryRunner::PrepareMeasures(const Query& query) {
  const std::pair<Unit, lexicon::RelationParameters> as{query.unit, query.parameters};
  if (measures_ && measured_as_ == as) return;
  measures_.reset();
  measures_.emplace(lexicon_, Frequencies(), CountUnitOf(query.unit), query.parameters);
  measured_as_ = as;
}

Answer QueryRunner::Run(const Query& query) {
  Answer answer;
  std::string written;
  if (query.whole_lexicon) {
    Collect(query, std::nullopt, answer);
    Order(query, answer);
    return answer;
  }
  if (query.report == Report::TABLE) PrepareMeasures(query);
  if (!Resolve(query, answer, written)) return answer;
  if (query.report == Report::TABLE) {
    if (answer.own.empty()) return answer;  // a pronunciation has no row of measures
    answer.measures = measures_->Measure(answer.own);
    return answer;
  }
  const std::optional<std::string> word = written.empty() ? std::nullopt : std::optional(written);
  if (CountAlone(query, word, answer)) return answer;
  Collect(query, word, answer);
  Order(query, answer);
  return answer;
}

}  // namespace command_line
