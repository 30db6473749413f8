// The command-line mode's run: the words in order (those of "-" as they arrive), each
// answered by a look at every entry until enough words have come to make an index pay,
// by the index after that, and the spellings suggested for words not found likewise;
// output buffered and flushed before the program waits for input or writes a message.
#include "dialogue/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/files/run_time_error.h"
#include "dialogue/descriptor_source.h"
#include "dialogue/dictionary_location.h"
#include "dialogue/lexicon.h"
#include "dialogue/lexicon_index.h"
#include "dialogue/spelling_index.h"
#include "dialogue/spelling_suggestions.h"
#include "dialogue/word_encoding.h"
#include "dialogue/word_lines.h"
#include "dialogue/word_matches.h"

namespace dialogue {
namespace {

// Words answered by a look at every entry before the index is built: the index costs
// about as much as this many looks, and a few words never pay for it.
constexpr std::size_t INDEX_AFTER = 32;
// The same for the spelling index and the words not found.
constexpr std::size_t SPELLING_INDEX_AFTER = 4;
constexpr std::size_t FLUSH_SIZE = 64 * 1024;
// Bytes of a word too long to be one that its message shows, at most.
constexpr std::size_t TOO_LONG_SHOWN = 40;

// The reader of standard output went away (EPIPE with SIGPIPE ignored).
struct OutputClosed {};
// Writing standard output failed otherwise.
struct OutputFailed {
  int error;
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw OutputClosed{};
    if (n <= 0) throw OutputFailed{n < 0 ? errno : EIO};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

class Output {
 public:
  std::string& text() { return text_; }
  void Flush() {
    WriteAll(STDOUT_FILENO, text_);
    text_.clear();
  }
  void FlushWhenFull() {
    if (text_.size() >= FLUSH_SIZE) Flush();
  }

 private:
  std::string text_;
};

class Answers {
 public:
  Answers(const Lexicon& lexicon, const CommandOptions& options, Output& output)
      : lexicon_(lexicon), options_(options), output_(output) {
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
    const bool found = encoding == WordEncoding::CP437 && Find();
    if (!found) {
      ReportNotFound(word, encoding);
      return false;
    }
    std::string& out = output_.text();
    if (options_.count) {
      StartLine(word);
      out += std::to_string(count_);
      out += '\n';
    } else {
      if (matches_.leading) {
        for (std::size_t i = 0; i < lexicon_.leading_items(); ++i) WriteMatch(word, {}, {});
      }
      for (const std::uint32_t e : matches_.entries) {
        const std::size_t lines = options_.rule == Rule::SOUND ? lexicon_.Items(e) : 1;
        for (std::size_t i = 0; i < lines; ++i) {
          WriteMatch(word, lexicon_.Written(e), lexicon_.Phonetic(e));
        }
      }
    }
    output_.FlushWhenFull();
    return true;
  }

 private:
  // The answer for cp437_: matches_, or with --count only count_. False when the word is
  // not in the dictionary.
  bool Find() {
    if (!index_ && ++asked_ > INDEX_AFTER) index_.emplace(lexicon_, options_.rule);
    if (index_ && options_.count) {
      const auto count = index_->Count(cp437_);
      count_ = count.value_or(0);
      return count.has_value();
    }
    if (index_) {
      index_->Find(cp437_, matches_);
    } else {
      ScanMatches(lexicon_, options_.rule, cp437_, matches_);
    }
    count_ = MatchLines(lexicon_, options_.rule, matches_);
    return matches_.found;
  }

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
    AppendPrintable(message, word);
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
    AppendPrintable(message, word.substr(0, shown));
    message += "...: not in the dictionary (more than " + std::to_string(WORD_LIMIT) +
               " bytes, longer than any entry)";
    output_.Flush();
    ReportProblem(message);
  }

  const Lexicon& lexicon_;
  const CommandOptions& options_;
  Output& output_;
  bool prefixed_ = false;
  std::string cp437_;
  Matches matches_;
  std::size_t count_ = 0;
  std::optional<LexiconIndex> index_;
  std::size_t asked_ = 0;
  std::optional<SpellingIndex> spelling_;
  std::size_t not_found_ = 0;
};

// The words of options answered; the exit status, but for output that fails (thrown).
int AnswerWords(const CommandOptions& options) {
  Output output;
  try {
    const Lexicon lexicon = LoadCommandLineDictionary(options.dictionary);
    Answers answers(lexicon, options, output);
    bool all_found = true;
    for (const std::string& word : options.words) {
      if (word != "-") {
        all_found = answers.Answer(word) && all_found;
        continue;
      }
      // Whatever is answered is out before the program waits for more words.
      DescriptorSource input(STDIN_FILENO, [&output] { output.Flush(); });
      WordLines lines(input);
      std::string line;
      try {
        while (lines.Next(line)) all_found = answers.Answer(line) && all_found;
      } catch (const console::RunTimeError&) {
        output.Flush();
        ReportProblem("standard input: " + input.reason());
        return EXIT_TROUBLE;
      }
    }
    output.Flush();
    return all_found ? EXIT_ALL_FOUND : EXIT_SOME_NOT_FOUND;
  } catch (const DictionaryError& e) {
    ReportProblem(e.what());
    return EXIT_TROUBLE;
  }
}

// The exit status write returns; output that failed said first, as a GNU tool says it,
// and one whose reader went away quietly.
template <class Write>
int Writing(Write&& write) {
  try {
    return write();
  } catch (const OutputClosed&) {
    return EXIT_OUTPUT_CLOSED;
  } catch (const OutputFailed& e) {
    ReportProblem(std::string("write error: ") + std::strerror(e.error));
    return EXIT_TROUBLE;
  }
}

}  // namespace

int WriteOutput(std::string_view text) {
  return Writing([text] {
    WriteAll(STDOUT_FILENO, text);
    return EXIT_ALL_FOUND;
  });
}

void ReportProblem(std::string_view message) {
  std::string line = "voxibar: ";
  line += message;
  line += '\n';
  try {
    WriteAll(STDERR_FILENO, line);
  } catch (...) {
    // Nowhere left to say it.
  }
}

int RunCommandLine(const CommandOptions& options) {
  return Writing([&options] { return AnswerWords(options); });
}

}  // namespace dialogue