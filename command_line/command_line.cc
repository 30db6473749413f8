// The command-line mode's run: the words in order (those of "-" as they arrive), each
// answered by a QueryRunner and printed as its rows; output buffered and flushed before
// the program waits for input or writes a message.
#include "command_line/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <set>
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
  Answers(const lexicon::Lexicon& lexicon, const CommandOptions& options, Output& output)
      : options_(options), output_(output), runner_(lexicon), query_(options.query) {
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
    std::set<std::string_view> seen;
    std::string word;
    for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
      if (!seen.insert(lexicon.Written(e)).second) continue;
      // The filters choose the words of the whole dictionary's table.
      if (query_.report == Report::TABLE && !runner_.Kept(query_, e)) continue;
      word.clear();
      AppendUtf8FromCp437(word, lexicon.Written(e));
      Answer(word);
    }
  }

 private:
  const CommandOptions& options_;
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
    case EntryProblem::What::NOT_IN_CP437:
      return "a written form with a character the dictionary cannot hold";
  }
  return {};
}

}  // namespace

std::optional<lexicon::Lexicon> LoadDictionary(const CommandOptions& options) {
  std::string name;
  if (options.dictionary) {
    name = *options.dictionary;
  } else if (const auto found = lexicon::DefaultDictionary()) {
    name = *found;
  } else {
    ReportProblem("no dictionary: neither ./dico.txt nor " + lexicon::BuiltInDictionary() +
                  " exists (name one with -d FILE)");
    return std::nullopt;
  }
  lexicon::Lexicon lexicon = lexicon::LoadLexicon(name);
  if (const auto problem = TakeWrittenForms(lexicon, options.encoding)) {
    ReportProblem(encoding::Printable(name) + ":" + std::to_string(problem->item) + ": " +
                  EntryProblemText(*problem));
    return std::nullopt;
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
        ReportProblem("invalid pattern " + ShownWord(options.query.where) + " for '--where': " +
                      *pattern.problem());
        return EXIT_TROUBLE;
      }
    }
    Answers answers(*lexicon, options, output);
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
