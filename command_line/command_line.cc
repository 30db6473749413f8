// The command-line mode's run: the words in order (those of "-" as they arrive), each
// answered by the lexicon's finder and the spellings suggested for words not found, by a
// look at every entry until enough words have come to make an index pay and by the index
// after that; output buffered and flushed before the program waits for input or writes a
// message.
#include "command_line/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "command_line/messages.h"
#include "command_line/output.h"
#include "command_line/spelling_index.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "command_line/word_lines.h"
#include "encoding/printable.h"
#include "input/buffered_source.h"
#include "input/descriptor_source.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/match_finder.h"

namespace command_line {
namespace {

// The same as the finder's index, for the spelling index and the words not found.
constexpr std::size_t SPELLING_INDEX_AFTER = 4;
// Bytes of a word too long to be one that its message shows, at most.
constexpr std::size_t TOO_LONG_SHOWN = 40;

class Answers {
 public:
  Answers(const lexicon::Lexicon& lexicon, const CommandOptions& options, Output& output)
      : lexicon_(lexicon), options_(options), output_(output), finder_(lexicon, options.rule) {
    for (const std::string& word : options.words) prefixed_ = prefixed_ || word == "-";
    prefixed_ = prefixed_ || options.words.size() > 1;
  }

  // Answers word; false when it is not in the dictionary (it is then reported).
  bool Answer(const std::string& word) {
    if (word.size() > WORD_LIMIT) {
      ReportTooLong(word);
      return false;
    }
    const WordEncoding encoding = Cp437FromUtf8(word, cp437_);
    if (encoding != WordEncoding::CP437) {
      ReportNotFound(word, encoding);
      return false;
    }
    const lexicon::Query query = lexicon::Query::Word(cp437_);
    std::string& out = output_.text();
    if (options_.count) {
      const std::optional<std::size_t> count = finder_.Count(query);
      if (!count) {
        ReportNotFound(word, encoding);
        return false;
      }
      StartLine(word);
      out += std::to_string(*count);
      out += '\n';
    } else {
      const lexicon::Matches& matches = finder_.Find(query);
      if (!matches.found) {
        ReportNotFound(word, encoding);
        return false;
      }
      if (matches.leading) {
        for (std::size_t i = 0; i < lexicon_.leading_items(); ++i) WriteMatch(word, {}, {});
      }
      for (const std::uint32_t e : matches.entries) {
        const std::size_t lines = lexicon::LinesOf(lexicon_, options_.rule, e);
        for (std::size_t i = 0; i < lines; ++i) {
          WriteMatch(word, lexicon_.Written(e), lexicon_.Phonetic(e));
        }
      }
    }
    output_.FlushWhenFull();
    return true;
  }

 private:
  std::vector<std::uint32_t> Suggestions(const std::string& word) {
    if (!spelling_ && ++not_found_ > SPELLING_INDEX_AFTER) spelling_.emplace(lexicon_);
    return spelling_ ? spelling_->Suggest(word) : SuggestSpellings(lexicon_, word);
  }

  void StartLine(const std::string& word) {
    if (!prefixed_) return;
    output_.text() += word;
    output_.text() += '\t';
  }

  void WriteMatch(const std::string& word, std::string_view written, std::string_view phonetic) {
    StartLine(word);
    std::string& out = output_.text();
    AppendUtf8FromCp437(out, written);
    if (options_.phonemes) {
      out += '\t';
      AppendUtf8FromCp437(out, phonetic);
    }
    out += '\n';
  }

  void ReportNotFound(const std::string& word, WordEncoding encoding) {
    std::string message;
    encoding::AppendPrintable(message, word);
    if (encoding == WordEncoding::INVALID_UTF8) {
      message += ": not valid UTF-8";
    } else {
      message += ": not in the dictionary";
      const std::vector<std::uint32_t> close = Suggestions(word);
      for (std::size_t i = 0; i < close.size(); ++i) {
        message += i == 0 ? "; did you mean " : i + 1 == close.size() ? " or " : ", ";
        AppendUtf8FromCp437(message, lexicon_.Written(close[i]));
        if (i + 1 == close.size()) message += '?';
      }
    }
    output_.Flush();
    ReportProblem(message);
  }

  // Named by its start, as it may be far longer than a line of the terminal.
  void ReportTooLong(std::string_view word) {
    std::size_t shown = TOO_LONG_SHOWN;
    while (shown > 0 && (static_cast<unsigned char>(word[shown]) & 0xC0) == 0x80) --shown;
    std::string message;
    encoding::AppendPrintable(message, word.substr(0, shown));
    message += "...: not in the dictionary (more than " + std::to_string(WORD_LIMIT) +
               " bytes, longer than any entry)";
    output_.Flush();
    ReportProblem(message);
  }

  const lexicon::Lexicon& lexicon_;
  const CommandOptions& options_;
  Output& output_;
  bool prefixed_ = false;
  std::string cp437_;
  lexicon::MatchFinder finder_;
  std::optional<SpellingIndex> spelling_;
  std::size_t not_found_ = 0;
};

// The dictionary the command line reads; none when there is none, which is said.
std::optional<lexicon::Lexicon> LoadDictionary(const CommandOptions& options) {
  if (options.dictionary) return lexicon::LoadLexicon(*options.dictionary);
  if (const auto found = lexicon::DefaultDictionary()) return lexicon::LoadLexicon(*found);
  ReportProblem("no dictionary: neither ./dico.txt nor " + lexicon::BuiltInDictionary() +
                " exists (name one with -d FILE)");
  return std::nullopt;
}

// The words of options answered; the exit status, but for output that fails (thrown).
int AnswerWords(const CommandOptions& options) {
  Output output;
  try {
    const std::optional<lexicon::Lexicon> lexicon = LoadDictionary(options);
    if (!lexicon) return EXIT_TROUBLE;
    Answers answers(*lexicon, options, output);
    bool all_found = true;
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
        while (lines.Next(line)) all_found = answers.Answer(line) && all_found;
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
