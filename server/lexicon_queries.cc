#include "server/lexicon_queries.h"

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "dialogue/dictionary_location.h"
#include "dialogue/lexicon.h"
#include "dialogue/lexicon_index.h"
#include "dialogue/sound_rules.h"
#include "dialogue/spelling_index.h"
#include "dialogue/word_encoding.h"
#include "dialogue/word_matches.h"

namespace server {
namespace {

constexpr std::array<RuleInfo, 4> RULES{{
    {"sound", "Sound-alikes", "sound_alikes",
     "one phoneme replaced, or one more or less at the end; the word itself included"},
    {"neighbour", "Neighbours", "neighbours",
     "one phoneme replaced, inserted or deleted anywhere; not the word nor its homophones"},
    {"homophone", "Homophones", "homophones", "the same phonemes; not the word itself"},
    {"rhyme", "Rhymes", "rhymes", "the same last vowel and all after it; not the word itself"},
}};

dialogue::Rule LexiconRule(const RuleInfo& rule) {
  return *dialogue::RuleNamed(rule.name);
}

// An index with the lock its scratch state needs, and the answer it fills under that
// lock.
struct GuardedIndex {
  GuardedIndex(const dialogue::Lexicon& lexicon, dialogue::Rule rule) : index(lexicon, rule) {}
  std::mutex lock;
  dialogue::LexiconIndex index;
  dialogue::Matches found;
};

}  // namespace

std::span<const RuleInfo> Rules() { return RULES; }

const RuleInfo* RuleNamed(std::string_view name) {
  const auto rule = dialogue::RuleNamed(name);
  if (!rule) return nullptr;
  for (const RuleInfo& info : RULES) {
    if (LexiconRule(info) == *rule) return &info;
  }
  return nullptr;
}

struct LexiconQueries::State {
  explicit State(dialogue::Lexicon read) : lexicon(std::move(read)), spelling(lexicon) {
    for (const RuleInfo& rule : RULES) {
      indexes.push_back(std::make_unique<GuardedIndex>(lexicon, LexiconRule(rule)));
    }
    for (std::uint32_t e = 0; e < lexicon.size(); ++e) by_written[lexicon.Written(e)].push_back(e);
  }

  Reading ReadingOf(std::uint32_t e) const {
    Reading reading;
    dialogue::AppendUtf8FromCp437(reading.written, lexicon.Written(e));
    dialogue::AppendUtf8FromCp437(reading.phonemes, lexicon.Phonetic(e));
    reading.syllables = Syllables(lexicon.Phonetic(e));
    return reading;
  }

  // The word's entries, in dictionary order; none when it is not a written form.
  const std::vector<std::uint32_t>* Own(std::string_view word, std::string& cp437,
                                        Lookup& lookup) const {
    const dialogue::WordEncoding encoding = dialogue::Cp437FromUtf8(word, cp437);
    if (encoding == dialogue::WordEncoding::INVALID_UTF8) {
      lookup = Lookup::INVALID_UTF8;
      return nullptr;
    }
    lookup = Lookup::NOT_FOUND;
    if (encoding != dialogue::WordEncoding::CP437) return nullptr;
    const auto found = by_written.find(cp437);
    if (found == by_written.end()) return nullptr;
    lookup = Lookup::FOUND;
    return &found->second;
  }

  // The entries of the answer under rule, for a word found.
  std::vector<std::uint32_t> Matches(std::string_view cp437, const RuleInfo& rule) const {
    GuardedIndex& guarded = *indexes[static_cast<std::size_t>(&rule - RULES.data())];
    const std::lock_guard hold(guarded.lock);
    guarded.index.Find(cp437, guarded.found);
    return guarded.found.entries;
  }

  dialogue::Lexicon lexicon;
  std::vector<std::unique_ptr<GuardedIndex>> indexes;  // one per rule, in RULES' order
  mutable std::mutex spelling_lock;
  dialogue::SpellingIndex spelling;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> by_written;
};

LexiconQueries::LexiconQueries(std::unique_ptr<State> state, std::string name)
    : state_(std::move(state)), name_(std::move(name)) {}

LexiconQueries::~LexiconQueries() = default;

std::unique_ptr<LexiconQueries> LexiconQueries::Load(const std::optional<std::string>& named) {
  try {
    dialogue::Lexicon lexicon = dialogue::LoadCommandLineDictionary(named);
    std::string name = named ? *named : dialogue::DefaultDictionary().value_or("dico.txt");
    return std::unique_ptr<LexiconQueries>(
        new LexiconQueries(std::make_unique<State>(std::move(lexicon)), std::move(name)));
  } catch (const dialogue::DictionaryError& e) {
    throw LoadError(e.what());
  }
}

std::size_t LexiconQueries::entries() const { return state_->lexicon.size(); }

WordAnswer LexiconQueries::Readings(std::string_view word) const {
  WordAnswer answer;
  std::string cp437;
  if (const auto* own = state_->Own(word, cp437, answer.lookup)) {
    for (const std::uint32_t e : *own) answer.readings.push_back(state_->ReadingOf(e));
  }
  return answer;
}

WordAnswer LexiconQueries::Answer(std::string_view word, const RuleInfo& rule) const {
  WordAnswer answer;
  std::string cp437;
  const auto* own = state_->Own(word, cp437, answer.lookup);
  if (own == nullptr) return answer;
  for (const std::uint32_t e : *own) answer.readings.push_back(state_->ReadingOf(e));
  const std::vector<std::uint32_t> entries = state_->Matches(cp437, rule);
  answer.matches.reserve(entries.size());
  for (const std::uint32_t e : entries) answer.matches.push_back(state_->ReadingOf(e));
  return answer;
}

std::size_t LexiconQueries::Count(std::string_view word, const RuleInfo& rule) const {
  std::string cp437;
  Lookup lookup;
  if (state_->Own(word, cp437, lookup) == nullptr) return 0;
  return state_->Matches(cp437, rule).size();
}

std::vector<std::string> LexiconQueries::Suggestions(std::string_view word) const {
  std::vector<std::uint32_t> close;
  {
    const std::lock_guard hold(state_->spelling_lock);
    close = state_->spelling.Suggest(word);
  }
  std::vector<std::string> written;
  for (const std::uint32_t e : close) {
    std::string form;
    dialogue::AppendUtf8FromCp437(form, state_->lexicon.Written(e));
    written.push_back(std::move(form));
  }
  return written;
}

std::string LexiconQueries::shown(std::string_view bytes) { return dialogue::Printable(bytes); }

int LexiconQueries::Syllables(std::string_view phonemes) {
  int vowels = 0;
  for (const char c : phonemes) vowels += dialogue::IsVowel(c) ? 1 : 0;
  return vowels;
}

}  // namespace server
