#include "command_line/word_lines.h"

#include <algorithm>
#include <string_view>

#include "input/buffered_source.h"

namespace command_line {
namespace {

// A whole line, at most WORD_LIMIT + 2 bytes of it: cut when it is longer than a word,
// else its CR dropped. False for an empty line.
bool Finish(std::string& word) {
  if (word.size() > WORD_LIMIT + 1) {
    word.resize(WORD_LIMIT + 1);
  } else if (!word.empty() && word.back() == '\r') {
    word.pop_back();
  }
  return !word.empty();
}

}  // namespace

bool WordLines::Next(std::string& word) {
  word.clear();
  for (;;) {
    const std::string_view bytes = source_.Available();
    if (bytes.empty()) {
      // The end of the stream: a last line without LF is a word too.
      const bool last = !skipping_ && Finish(word);
      skipping_ = false;
      return last;
    }
    const std::size_t lf = bytes.find('\n');
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    if (skipping_) {
      // The rest of a line cut short, up to its LF.
      source_.Consume(lf == std::string_view::npos ? end : lf + 1);
      skipping_ = lf == std::string_view::npos;
      continue;
    }
    // Enough of the line to tell whether, its CR dropped, it is longer than a word.
    const std::size_t taken = std::min(end, WORD_LIMIT + 2 - word.size());
    word.append(bytes.substr(0, taken));
    if (lf == std::string_view::npos) {
      source_.Consume(taken);
      if (word.size() <= WORD_LIMIT + 1) continue;
      // Longer than any word, its LF not come yet: handed out cut, the rest read past.
      word.resize(WORD_LIMIT + 1);
      skipping_ = true;
      return true;
    }
    source_.Consume(lf + 1);
    if (Finish(word)) return true;
  }
}

}  // namespace command_line
