// The server's one door to the lexicon: the dictionary loaded once, read-only, and the few
// questions the pages and the API ask of it (a word's readings, its matches under a rule,
// spellings close to a word not found, the measures of a phoneme form), with the words
// in UTF-8. Nothing else in the server includes the lexicon's headers.
//
// Safe to ask from several threads at once: the lexicon is never written after loading,
// and the indexes, which keep scratch state per query, are each used under a lock of
// their own (a query holds it for microseconds; building an index per thread would cost
// its memory per thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A rule of the command line's --rule, as the page offers it.
struct RuleInfo {
  std::string_view name;     // as --rule takes it
  std::string_view title;    // the page's choice
  std::string_view measure;  // the name of its count among a word's measures
  std::string_view description;
};

// Every rule the lexicon answers, the default first.
std::span<const RuleInfo> Rules();
// The rule named name (the command line's spellings, "neighbor" too); none if unknown.
const RuleInfo* RuleNamed(std::string_view name);

// One entry of the dictionary, its forms in UTF-8 (no control characters: the
// dictionary's bytes become their glyphs). frequency and word_class are none where the
// dictionary has none.
struct Reading {
  std::string written;
  std::string phonemes;
  std::optional<double> frequency;
  std::optional<std::string> word_class;
  int syllables = 0;
};

enum class Lookup {
  FOUND,
  NOT_FOUND,     // not a written form of the dictionary (or not in its character set)
  INVALID_UTF8,  // no word at all
};

struct WordAnswer {
  Lookup lookup = Lookup::NOT_FOUND;
  std::vector<Reading> readings;  // of the word itself, the one sound compares first
  std::vector<Reading> matches;   // in dictionary order, each entry once
};

// A dictionary that cannot be read: what() is the message, starting with its name.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LexiconQueries {
 public:
  // Loads the dictionary as the command line does (named with -d, else the default one)
  // and builds the indexes. Throws LoadError.
  static std::unique_ptr<LexiconQueries> Load(const std::optional<std::string>& named);
  ~LexiconQueries();

  // The file read, for messages and pages (as given, not escaped).
  const std::string& name() const { return name_; }
  std::size_t entries() const;
  // Whether the dictionary has frequencies and word classes (a lexicon with columns).
  bool has_frequencies() const { return false; }
  bool has_classes() const { return false; }

  // The word's readings and its matches under rule.
  WordAnswer Answer(std::string_view word, const RuleInfo& rule) const;
  // The word's readings alone.
  WordAnswer Readings(std::string_view word) const;
  // How many matches the word has under rule (the length of Answer's matches).
  std::size_t Count(std::string_view word, const RuleInfo& rule) const;
  // The written forms closest in spelling to a word not found, closest first.
  std::vector<std::string> Suggestions(std::string_view word) const;

  // The syllables of a phoneme form: its vowels.
  static int Syllables(std::string_view phonemes);

  // bytes as the command line shows a name in a message: controls and bytes that are
  // not UTF-8 escaped, so that none reaches a terminal as they are.
  static std::string shown(std::string_view bytes);

 private:
  struct State;
  LexiconQueries(std::unique_ptr<State> state, std::string name);

  std::unique_ptr<State> state_;
  std::string name_;
};

}  // namespace server
