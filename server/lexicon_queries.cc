/*
 * Answers queries from one loaded dictionary that several threads may share. Load reads it into a
 * State, whose lexicon stays constant; Answer finds the query's kind, borrows a runner of that
 * kind through a Lease, and gives it back before the entry numbers are turned into text. What
 * changes after loading is the pools of runners, each under its own mutex, and a caller waits
 * while all the runners of its kind are lent out. Prepare uses the same pools to have a table
 * runner ready.
 */
#include "server/lexicon_queries.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "command_line/answer_text.h"
#include "command_line/command_line.h"
#include "command_line/messages.h"
#include "command_line/output.h"
#include "command_line/query_runner.h"
#include "command_line/word_encoding.h"
#include "encoding/printable.h"
#include "lexicon/competitors.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/phoneme_code.h"

namespace server {
namespace {

using command_line::Query;
using lexicon::Relation;

// RuleOf searches this by name, so the names must be spelled as lexicon::RelationName gives them.
// The first row is also the fallback for a name that is not here.
constexpr std::array<RuleInfo, 10> RULES{{
    {"sound", "Sound-alikes", "",
     "one phoneme replaced, or one more or less at the end; the word itself included"},
    {"neighbour", "Neighbours", "neighbours",
     "one phoneme replaced, added or deleted anywhere; not the word nor its homophones"},
    {"homophone", "Homophones", "homophones", "the same phonemes; not the word itself"},
    {"rhyme", "Rhymes", "rhymes", "the same last vowel and all after it, the richest first"},
    {"cohort", "Cohort", "cohort", "the same first phonemes (two, or onset=N)"},
    {"substitution", "Minimal pairs", "substitutions",
     "one phoneme replaced: the word's minimal pairs"},
    {"addition", "One phoneme more", "additions", "neighbours with one phoneme added"},
    {"deletion", "One phoneme less", "deletions", "neighbours with one phoneme deleted"},
    {"carrier", "Carriers", "", "longer words that hold the word's phonemes"},
    {"embedded", "Embedded", "", "shorter words inside the word's phonemes"},
}};

// The kinds of query whose runners are kept apart, so that a runner builds the index of
// one kind only (each of the four rules' indexes, the measures' and the spelling index
// take megabytes; a runner that answered every kind would hold them all).
enum Kind : std::size_t { SOUND, NEIGHBOUR, HOMOPHONE, RHYME, SCAN, CONTRAST, TABLE, KINDS };

// The report and the contrast are tested before the relation, so a table is TABLE whatever
// relation the query carries.
Kind KindOf(const Query& query) {
  if (query.report == command_line::Report::TABLE) return TABLE;
  if (query.contrast) return CONTRAST;
  switch (lexicon::RuleOf(query.relation).value_or(lexicon::Rule::SOUND)) {
    case lexicon::Rule::SOUND:
      // A relation without a rule is sent to this case by value_or; asking again tells it from a
      // real SOUND and gives it SCAN.
      return lexicon::RuleOf(query.relation) ? SOUND : SCAN;
    case lexicon::Rule::NEIGHBOUR:
      return NEIGHBOUR;
    case lexicon::Rule::HOMOPHONE:
      return HOMOPHONE;
    case lexicon::Rule::RHYME:
      return RHYME;
  }
  return SCAN;
}

// Runners of a kind at most: most queries take well under a millisecond, but a long
// list (a common rhyme's thousands) or a look at every entry takes a few, and a few
// runners of each kind share the processor's cores; those without an index cost little.
std::size_t MostRunners(Kind kind) {
  // hardware_concurrency() may return 0, which the clamps raise to 2. With 6 cores SCAN gets 6
  // runners and each other kind 3; with 12 they get 8 and 4.
  const std::size_t cores = std::thread::hardware_concurrency();
  return kind == SCAN ? std::clamp<std::size_t>(cores, 2, 8)
                      : std::clamp<std::size_t>(cores / 2, 2, 4);
}

}  // namespace

std::span<const RuleInfo> Rules() { return RULES; }

const RuleInfo& RuleOf(const Query& query) {
  const std::string_view name =
      query.contrast ? "substitution" : lexicon::RelationName(query.relation);
  for (const RuleInfo& rule : RULES) {
    if (rule.name == name) return rule;
  }
  return RULES.front();
}

// The runners of one kind: those idle, and how many there are.
struct Runners {
  // Guards idle and made.
  std::mutex lock;
  // Signalled when a runner comes back, or when making one failed and its place is free again.
  std::condition_variable freed;
  std::vector<std::unique_ptr<command_line::QueryRunner>> idle;
  // Counts the runners lent out as well as the idle ones, so it does not fall when one is
  // borrowed.
  std::size_t made = 0;
};

struct LexiconQueries::State {
  // One look at every entry settles both flags, so that has_frequencies() and has_classes() need
  // no search later.
  explicit State(lexicon::Lexicon read) : lexicon(std::move(read)) {
    for (std::size_t e = 0; e < lexicon.size(); ++e) {
      frequencies = frequencies || lexicon.PerMillion(e).has_value();
      classes = classes || !lexicon.WordClass(e).empty();
    }
  }

  void AppendWritten(std::string& out, std::uint32_t e) const {
    command_line::AppendDictionaryText(out, lexicon.Written(e), lexicon.encoding());
  }

  // A runner of the query's kind for one query, given back when it is done.
  class Lease {
   public:
    // Waits until a runner is idle or another may be made. An idle one is preferred, since it can
    // already hold the index its kind needs.
    Lease(State& state, Kind kind) : lexicon_(state.lexicon), runners_(state.runners[kind]) {
      const std::size_t most = MostRunners(kind);
      std::unique_lock hold(runners_.lock);
      runners_.freed.wait(hold, [&] { return !runners_.idle.empty() || runners_.made < most; });
      if (!runners_.idle.empty()) {
        runner_ = std::move(runners_.idle.back());
        runners_.idle.pop_back();
        return;
      }
      // Counted under the lock, so that two threads cannot both take the last place. The runner
      // itself is made without the lock, so that others can borrow and return meanwhile.
      ++runners_.made;
      hold.unlock();
      try {
        runner_ = std::make_unique<command_line::QueryRunner>(lexicon_);
      } catch (...) {
        // The destructor does not run when the constructor throws, so the place is given back
        // here. Otherwise the kind would have one runner fewer from then on, and a waiting thread
        // might never wake.
        hold.lock();
        --runners_.made;
        runners_.freed.notify_one();
        throw;
      }
    }
    // Runs when the query throws too, so the runner goes back to its pool either way. One runner
    // can serve one waiter, so one is woken.
    ~Lease() {
      const std::lock_guard hold(runners_.lock);
      runners_.idle.push_back(std::move(runner_));
      runners_.freed.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    command_line::QueryRunner& operator*() { return *runner_; }

   private:
    const lexicon::Lexicon& lexicon_;
    Runners& runners_;
    std::unique_ptr<command_line::QueryRunner> runner_;
  };

  // What the entry lacks stays unset, so an unknown frequency remains distinct from a frequency of
  // 0.
  Reading ReadingOf(const Query& query, std::uint32_t e) const {
    Reading reading;
    AppendWritten(reading.written, e);
    if (const auto per_million = lexicon.PerMillion(e)) reading.frequency = *per_million;
    if (const std::string_view word_class = lexicon.WordClass(e); !word_class.empty()) {
      reading.word_class = std::string(word_class);
    }
    const std::string_view code = lexicon.Phonetic(e);
    if (query.ipa) {
      reading.phonemes = lexicon::IpaFromCode(code);
    } else {
      command_line::AppendUtf8FromCp437(reading.phonemes, code);
    }
    // Counted on the phonetic code, not on the text shown, so the number is the same with IPA or
    // without.
    reading.syllables = lexicon::Syllables(code);
    return reading;
  }

  // Declared before runners, which are built on it: members are destroyed in reverse order, so the
  // runners go first.
  const lexicon::Lexicon lexicon;
  bool frequencies = false;  // some entry has one
  bool classes = false;
  std::array<Runners, KINDS> runners;
};

LexiconQueries::LexiconQueries(std::unique_ptr<State> state, std::string name)
    : state_(std::move(state)), name_(std::move(name)) {}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
LexiconQueries::~LexiconQueries() = default;

// Null when there is no dictionary or it cannot be read; a DictionaryError is reported here and
// goes no further.
std::unique_ptr<LexiconQueries> LexiconQueries::Load(const command_line::CommandOptions& options) {
  try {
    std::optional<lexicon::Lexicon> read = command_line::LoadDictionary(options);
    if (!read) return nullptr;
    // With no dictionary named in the options, this is the one found by default, or the standard
    // name if none is found any more.
    const std::string name =
        options.dictionary
            ? *options.dictionary
            : lexicon::DefaultDictionary().value_or(std::string(lexicon::DICTIONARY_NAME));
    return std::unique_ptr<LexiconQueries>(
        new LexiconQueries(std::make_unique<State>(std::move(*read)), name));
  } catch (const lexicon::DictionaryError& e) {
    command_line::ReportProblem(command_line::DictionaryMessage(e));
    return nullptr;
  }
}

std::size_t LexiconQueries::entries() const { return state_->lexicon.size(); }
bool LexiconQueries::has_frequencies() const { return state_->frequencies; }
bool LexiconQueries::has_classes() const { return state_->classes; }

// The runner goes back to the TABLE pool when the lease ends, so the next table query takes it
// with its measures prepared. Only one is prepared: a second table query at the same moment makes
// its own.
void LexiconQueries::Prepare() const {
  Query table;  // the page's table: the default unit and parameters
  table.report = command_line::Report::TABLE;
  State::Lease runner(*state_, TABLE);
  (*runner).PrepareMeasures(table);
}

WordAnswer LexiconQueries::Answer(const Query& query, std::size_t limit, bool with_tsv) const {
  command_line::Answer answer;
  {
    // The block ends the lease as soon as the query has run, so that another thread can use the
    // runner while this one writes out the text.
    State::Lease runner(*state_, KindOf(query));
    answer = (*runner).Run(query);
  }
  const lexicon::Lexicon& lexicon = state_->lexicon;
  WordAnswer out;
  using Status = command_line::Answer::Status;
  if (answer.status != Status::FOUND) {
    // A character the dictionary cannot hold is a word it does not have.
    out.lookup = answer.status == Status::NOT_FOUND || answer.status == Status::NOT_IN_CP437
                     ? Lookup::NOT_FOUND
                     : Lookup::NO_WORD;
    out.message = command_line::NotFoundMessage(lexicon, query, answer);
    for (const std::uint32_t e : answer.suggestions) {
      std::string form;
      state_->AppendWritten(form, e);
      out.suggestions.push_back(std::move(form));
    }
    return out;
  }
  for (const std::uint32_t e : answer.own) out.readings.push_back(state_->ReadingOf(query, e));
  if (answer.own.empty()) {
    // A pronunciation asked for: its reading has no written form.
    for (const std::string& code : answer.readings) {
      Reading reading;
      reading.phonemes = query.ipa ? lexicon::IpaFromCode(code) : code;
      reading.syllables = lexicon::Syllables(code);
      out.readings.push_back(std::move(reading));
    }
  }
  if (query.report == command_line::Report::TABLE) {
    // The table is made as tab-separated text by the command line's own functions, then cut back
    // into pairs of name and value.
    std::string header = command_line::HeaderRow(query, false), cells;
    command_line::AppendRows(lexicon, query, answer, "", cells);
    std::string_view names = header, values = cells;
    while (!names.empty() && names.back() == '\n') names.remove_suffix(1);
    while (!values.empty() && values.back() == '\n') values.remove_suffix(1);
    // The names decide how many pairs there are: names a, b with values 1, 2 give (a, 1) and (b,
    // 2), and values that run out early leave empty cells. The last cell has no tab after it, so
    // each length is held to what is left.
    while (!names.empty()) {
      const std::size_t n = std::min(names.find('\t'), names.size());
      const std::size_t v = std::min(values.find('\t'), values.size());
      out.row.emplace_back(names.substr(0, n), values.substr(0, v));
      names.remove_prefix(std::min(n + 1, names.size()));
      values.remove_prefix(std::min(v + 1, values.size()));
    }
    return out;
  }
  // Taken before the cut: 1200 rows with a limit of 500 leave total at 1200 and 500 matches. The
  // TSV text is written from the same shortened rows.
  out.total = answer.rows.size();
  if (answer.rows.size() > limit) answer.rows.resize(limit);
  out.matches.reserve(answer.rows.size());
  for (const command_line::MatchRow& row : answer.rows) {
    Reading match = state_->ReadingOf(query, row.entry);
    if (row.other) match.pair = state_->ReadingOf(query, *row.other).written;
    out.matches.push_back(std::move(match));
  }
  if (with_tsv) {
    // A changed copy, so that the TSV has its header and phonemes whatever the query asked. Header
    // and rows must both be made from it, or their columns could differ.
    Query shown = query;
    shown.header = true;
    shown.phonemes = true;
    out.tsv = command_line::HeaderRow(shown, false);
    command_line::AppendRows(lexicon, shown, answer, "", out.tsv);
  }
  return out;
}

std::string LexiconQueries::shown(std::string_view bytes) { return encoding::Printable(bytes); }

}  // namespace server
