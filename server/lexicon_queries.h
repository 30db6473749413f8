// The server's one door to the lexicon: the dictionary loaded once as the command line
// loads it (the same -d and --encoding), read-only, and the command line's queries run
// on it, their answers given back as values in UTF-8. Nothing else in the server includes
// the lexicon's headers.
//
// Safe to ask from several threads at once: the lexicon is never written after loading,
// and each query runs on a runner of its own for the time it takes (a runner keeps its
// indexes and scratch state); runners are made as they are needed, up to a few of each
// kind of query, and kept, so that each index is built a few times at most, not once per
// thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line/command_options.h"
#include "command_line/query.h"

namespace server {

// A relation of the command line's --rule, as the page offers it.
struct RuleInfo {
  std::string_view name;     // as --rule takes it
  std::string_view title;    // the page's choice
  std::string_view measure;  // its column in the row of measures (--table); "" for none
  std::string_view description;
};

// Every relation the command line answers, the default first.
std::span<const RuleInfo> Rules();
// The rule of a query's relation (a contrast's: substitution, one phoneme replaced).
const RuleInfo& RuleOf(const command_line::Query& query);

// One match or reading in UTF-8 (no control characters: the dictionary's bytes become
// their glyphs), its phonemes in the code or IPA as the query asks. frequency and
// word_class are none where the dictionary has none; pair is the other word of a minimal
// pair of the whole dictionary.
struct Reading {
  std::string written;
  std::string phonemes;
  std::optional<double> frequency;
  std::optional<std::string> word_class;
  int syllables = 0;
  std::optional<std::string> pair;
};

enum class Lookup {
  FOUND,
  NOT_FOUND,  // not in the dictionary (or not in its character set): suggestions holds
              // the closest spellings
  NO_WORD,    // no word at all (not UTF-8, too long, a /CODE/ with no phoneme)
};

struct WordAnswer {
  Lookup lookup = Lookup::FOUND;
  std::string message;                   // NOT_FOUND, NO_WORD: as the command line says it
  std::vector<std::string> suggestions;  // NOT_FOUND
  std::vector<Reading> readings;         // of the word itself (none for the whole lexicon)
  std::vector<Reading> matches;          // in the order asked, at most the limit
  std::size_t total = 0;                 // the matches before the limit cut them
  // A table's answer: the columns of --table with the word's values, as it prints them.
  std::vector<std::pair<std::string, std::string>> row;
  std::string tsv;  // the matches as the command line prints them with --header, if asked
};

class LexiconQueries {
 public:
  // Loads the dictionary of options as the command line does and makes the first runner;
  // none when it cannot be read or there is none, which is said on standard error.
  static std::unique_ptr<LexiconQueries> Load(const command_line::CommandOptions& options);
  ~LexiconQueries();

  // The file read, for messages and pages (as given, not escaped).
  const std::string& name() const { return name_; }
  std::size_t entries() const;
  // Whether the dictionary has frequencies and word classes (a lexicon with columns).
  bool has_frequencies() const;
  bool has_classes() const;

  // Builds now what the page's first answer would wait for: the measures of the whole
  // dictionary (half a second for the full lexicon), which its table of a word takes.
  void Prepare() const;

  // The answer to query, a listing or a table (its report): at most limit matches listed
  // (and in tsv, when with_tsv asks for it). Throws std::bad_alloc only.
  WordAnswer Answer(const command_line::Query& query, std::size_t limit,
                    bool with_tsv = false) const;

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
