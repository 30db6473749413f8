// The command-line mode's run: the words in order (those of "-" as they arrive), each
// answered by a QueryRunner and printed as its rows; output buffered and flushed before
// the program waits for input or writes a message.
#include "command_line/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "command_line/answer_text.h"
#include "command_line/dictionary_text.h"
#include "command_line/messages.h"
#include "command_line/output.h"
#include "command_line/phoneme_pattern.h"
#include "command_line/query_runner.h"
#include "command_line/word_encoding.h"
#include "command_line/word_lines.h"
#include "encoding/printable.h"
#include "input/buffered_source.h"
#include "input/descriptor_source.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"

namespace command_line {
namespace {

// Blanks around a line of standard input are no part of its word.
std::string_view Trimmed(std::string_view line) {
  const std::size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return line.substr(begin, line.find_last_not_of(" \t") - begin + 1);
}

class Answers {
 public:
  Answers(const lexicon::Lexicon& lexicon, const CommandOptions& options, const Query& query,
          Output& output)
      : output_(output), runner_(lexicon), query_(query) {
    for (const std::string& word : options.words) prefixed_ = prefixed_ || word == "-";
    prefixed_ = prefixed_ || options.words.size() > 1 || options.all_words;
    // A table's rows start with the written form anyway.
    prefixed_ = prefixed_ && options.query.report != Report::TABLE;
    if (query_.header) output_.text() += HeaderRow(query_, prefixed_);
  }

  // Answers word; false when it is not in the dictionary (it is then reported).
  bool Answer(std::string_view word) {
    query_.word.assign(word);
    const command_line::Answer answer = runner_.Run(query_);
    const bool found = answer.status == command_line::Answer::Status::FOUND;
    std::string prefix;
    if (prefixed_) {
      // A word not found may hold any bytes: shown as a message shows them.
      encoding::AppendPrintable(prefix, word);
      prefix += '\t';
    }
    if (!found) {
      // A count or a table keeps its row, so that the rows line up with the words.
      if (query_.report != Report::LIST) {
        AppendRows(runner_.lexicon(), query_, answer, prefix, output_.text());
      }
      output_.Flush();
      ReportProblem(NotFoundMessage(runner_.lexicon(), query_, answer));
      return false;
    }
    AppendRows(runner_.lexicon(), query_, answer, prefix, output_.text());
    output_.FlushWhenFull();
    return true;
  }

  // The whole dictionary: every written form once, in dictionary order; or, for a query
  // of the whole lexicon, its one answer.
  void AnswerAll() {
    const lexicon::Lexicon& lexicon = runner_.lexicon();
    if (query_.whole_lexicon) {
      AppendRows(lexicon, query_, runner_.Run(query_), "", output_.text());
      return;
    }
    // The first entry of each written form: entries sorted by it (stable, so the first
    // of a form comes first), a few bytes an entry where a set of forms would take fifty.
    std::vector<std::uint32_t> order(lexicon.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return lexicon.Written(a) < lexicon.Written(b);
    });
    std::vector<bool> first(lexicon.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i) {
      first[order[i]] = i == 0 || lexicon.Written(order[i - 1]) != lexicon.Written(order[i]);
    }
    order = {};
    std::string word;
    for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
      if (!first[e]) continue;
      // The filters choose the words of the whole dictionary's table.
      if (query_.report == Report::TABLE && !runner_.Kept(query_, e)) continue;
      word.clear();
      AppendDictionaryText(word, lexicon.Written(e), lexicon.encoding());
      Answer(word);
    }
  }

 private:
  Output& output_;
  QueryRunner runner_;
  Query query_;
  bool prefixed_ = false;
};

std::string EntryProblemText(const EntryProblem& problem) {
  switch (problem.what) {
    case EntryProblem::What::NO_WRITTEN_FORM:
      return "an entry without a written form";
    case EntryProblem::What::NOT_UTF8:
      return "a written form that is not UTF-8";
  }
  return {};
}

}  // namespace

std::optional<lexicon::Lexicon> LoadDictionary(const CommandOptions& options) {
  const std::optional<std::string> path =
      options.dictionary ? options.dictionary : lexicon::DefaultDictionary();
  if (!path) {
    ReportProblem("no dictionary: none of ./" + std::string(lexicon::LEXICON_NAME) + ", ./" +
                  std::string(lexicon::DICTIONARY_NAME) + ", " +
                  lexicon::BuiltInData(lexicon::LEXICON_NAME) + " and " +
                  lexicon::BuiltInDictionary() + " exists (name one with -d FILE)");
    return std::nullopt;
  }
  lexicon::Lexicon lexicon = lexicon::LoadLexicon(*path);
  if (const auto problem = TakeWrittenForms(lexicon, options.encoding)) {
    ReportProblem(encoding::Printable(*path) + ":" + std::to_string(problem->item) + ": " +
                  EntryProblemText(*problem));
    return std::nullopt;
  }
  if (options.verbose) {
    const bool utf8 = lexicon.encoding() == lexicon::TextEncoding::UTF8;
    ReportProblem("dictionary " + encoding::Printable(*path) + ": " +
                  std::to_string(lexicon.size()) + " entries (" + (utf8 ? "UTF-8" : "CP437") + ")");
  }
  return lexicon;
}

namespace {

// The words of options answered; the exit status, but for output that fails (thrown).
int AnswerWords(const CommandOptions& options) {
  Output output;
  try {
    const std::optional<lexicon::Lexicon> lexicon = LoadDictionary(options);
    if (!lexicon) return EXIT_TROUBLE;
    if (!options.query.where.empty()) {
      const PhonemePattern pattern(options.query.where);
      if (!pattern.valid()) {
        ReportProblem("invalid pattern '" + encoding::Printable(options.query.where) +
                      "' for '--where': " + *pattern.problem());
        return EXIT_TROUBLE;
      }
    }
    Query query = options.query;
    if (query.order == Order::FREQUENCY || query.min_frequency) {
      bool frequencies = false;
      for (std::size_t e = 0; e < lexicon->size() && !frequencies; ++e) {
        frequencies = lexicon->PerMillion(e).has_value();
      }
      if (!frequencies && query.min_frequency) {
        ReportProblem("the dictionary has no frequencies, so '--min-freq' keeps no word");
        return EXIT_TROUBLE;
      }
      if (!frequencies) {
        ReportProblem("the dictionary has no frequencies: sorted alphabetically");
        query.order = Order::ALPHA;
      }
    }
    Answers answers(*lexicon, options, query, output);
    bool all_found = true;
    if (options.all_words || options.query.whole_lexicon) answers.AnswerAll();
    for (const std::string& word : options.words) {
      if (word != "-") {
        all_found = answers.Answer(word) && all_found;
        continue;
      }
      input::DescriptorSource standard_input(STDIN_FILENO);
      // Whatever is answered is out before the program waits for more words.
      standard_input.BeforeRead([&output] { output.Flush(); });
      input::BufferedSource buffered(standard_input);
      WordLines lines(buffered);
      std::string line;
      try {
        while (lines.Next(line)) {
          const std::string_view word = Trimmed(line);
          if (!word.empty()) all_found = answers.Answer(word) && all_found;
        }
      } catch (const input::ReadError& e) {
        output.Flush();
        ReportProblem("standard input: " + ReadFailureText(e.failure()));
        return EXIT_TROUBLE;
      }
    }
    output.Flush();
    return all_found ? EXIT_ALL_FOUND : EXIT_SOME_NOT_FOUND;
  } catch (const lexicon::DictionaryError& e) {
    ReportProblem(DictionaryMessage(e));
    return EXIT_TROUBLE;
  }
}

}  // namespace

int Run(const CommandOptions& options) {
  switch (options.action) {
    case Action::USAGE_ERROR:
      ReportProblem(options.error);
      std::fwrite(TRY_HELP.data(), 1, TRY_HELP.size(), stderr);
      return EXIT_TROUBLE;
    case Action::SHOW_HELP:
      return WriteOutput(HELP_TEXT);
    case Action::SHOW_VERSION:
      return WriteOutput(VERSION_TEXT);
    case Action::ANSWER_WORDS:
      try {
        return Writing([&options] { return AnswerWords(options); });
      } catch (const std::bad_alloc&) {
        ReportProblem("memory exhausted");
        return EXIT_TROUBLE;
      }
    case Action::FULL_SCREEN:
    case Action::SERVE:
      break;  // the full-screen program's and the server's, not the command line's
  }
  return EXIT_TROUBLE;
}

}  // namespace command_line
