#include "server/lexicon_queries.h"

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "command_line/messages.h"
#include "command_line/spelling_index.h"
#include "command_line/word_encoding.h"
#include "encoding/printable.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"
#include "lexicon/phonetic_rules.h"
#include "lexicon/word_matches.h"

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

lexicon::Rule LexiconRule(const RuleInfo& rule) {
  return *lexicon::RuleNamed(rule.name);
}

// An index with the lock its scratch state needs, and the answer it fills under that
// lock.
struct GuardedIndex {
  GuardedIndex(const lexicon::Lexicon& lexicon, lexicon::Rule rule) : index(lexicon, rule) {}
  std::mutex lock;
  lexicon::LexiconIndex index;
  lexicon::Matches found;
};

}  // namespace

std::span<const RuleInfo> Rules() { return RULES; }

const RuleInfo* RuleNamed(std::string_view name) {
  const auto rule = lexicon::RuleNamed(name);
  if (!rule) return nullptr;
  for (const RuleInfo& info : RULES) {
    if (LexiconRule(info) == *rule) return &info;
  }
  return nullptr;
}

struct LexiconQueries::State {
  explicit State(lexicon::Lexicon read) : lexicon(std::move(read)), spelling(lexicon) {
    for (const RuleInfo& rule : RULES) {
      indexes.push_back(std::make_unique<GuardedIndex>(lexicon, LexiconRule(rule)));
    }
    for (std::uint32_t e = 0; e < lexicon.size(); ++e) by_written[lexicon.Written(e)].push_back(e);
  }

  Reading ReadingOf(std::uint32_t e) const {
    Reading reading;
    command_line::AppendUtf8FromCp437(reading.written, lexicon.Written(e));
    command_line::AppendUtf8FromCp437(reading.phonemes, lexicon.Phonetic(e));
    reading.syllables = Syllables(lexicon.Phonetic(e));
    return reading;
  }

  // The word's entries, in dictionary order; none when it is not a written form.
  const std::vector<std::uint32_t>* Own(std::string_view word, std::string& cp437,
                                        Lookup& lookup) const {
    const command_line::WordEncoding encoding = command_line::Cp437FromUtf8(word, cp437);
    if (encoding == command_line::WordEncoding::INVALID_UTF8) {
      lookup = Lookup::INVALID_UTF8;
      return nullptr;
    }
    lookup = Lookup::NOT_FOUND;
    if (encoding != command_line::WordEncoding::CP437) return nullptr;
    const auto found = by_written.find(cp437);
    if (found == by_written.end()) return nullptr;
    lookup = Lookup::FOUND;
    return &found->second;
  }

  // The entries of the answer under rule, for a word found.
  std::vector<std::uint32_t> Matches(std::string_view cp437, const RuleInfo& rule) const {
    GuardedIndex& guarded = *indexes[static_cast<std::size_t>(&rule - RULES.data())];
    const std::lock_guard hold(guarded.lock);
    guarded.index.Find(lexicon::Query::Word(cp437), guarded.found);
    return guarded.found.entries;
  }

  lexicon::Lexicon lexicon;
  std::vector<std::unique_ptr<GuardedIndex>> indexes;  // one per rule, in RULES' order
  mutable std::mutex spelling_lock;
  command_line::SpellingIndex spelling;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> by_written;
};

LexiconQueries::LexiconQueries(std::unique_ptr<State> state, std::string name)
    : state_(std::move(state)), name_(std::move(name)) {}

LexiconQueries::~LexiconQueries() = default;

std::unique_ptr<LexiconQueries> LexiconQueries::Load(const std::optional<std::string>& named) {
  const std::optional<std::string> name = named ? named : lexicon::DefaultDictionary();
  if (!name) {
    throw LoadError("no dictionary: neither ./dico.txt nor " + lexicon::BuiltInDictionary() +
                    " exists (name one with -d FILE)");
  }
  try {
    lexicon::Lexicon read = lexicon::LoadLexicon(*name);
    return std::unique_ptr<LexiconQueries>(
        new LexiconQueries(std::make_unique<State>(std::move(read)), *name));
  } catch (const lexicon::DictionaryError& e) {
    throw LoadError(command_line::DictionaryMessage(e));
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
    command_line::AppendUtf8FromCp437(form, state_->lexicon.Written(e));
    written.push_back(std::move(form));
  }
  return written;
}

std::string LexiconQueries::shown(std::string_view bytes) { return encoding::Printable(bytes); }

int LexiconQueries::Syllables(std::string_view phonemes) {
  int vowels = 0;
  for (const char c : phonemes) vowels += lexicon::IsVowel(c) ? 1 : 0;
  return vowels;
}

}  // namespace server
