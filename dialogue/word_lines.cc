#include "dialogue/word_lines.h"

#include <algorithm>
#include <span>

#include "console/files/item_reader.h"
#include "console/files/run_time_error.h"

namespace dialogue {

bool WordLines::Fetch() {
  if (at_end_) return false;
  pending_.erase(0, next_);
  next_ = 0;
  const std::size_t kept = pending_.size();
  pending_.resize(kept + CHUNK);
  const console::FetchResult got = source_.Fetch(std::span(pending_).subspan(kept));
  pending_.resize(kept + static_cast<std::size_t>(got.count > 0 ? got.count : 0));
  if (got.error != 0) throw console::RunTimeError(got.error, 0);
  if (got.count <= 0) at_end_ = true;
  return true;
}

bool WordLines::Next(std::string& word) {
  for (;;) {
    const std::size_t lf = pending_.find('\n', next_);
    if (skipping_) {
      // The rest of a line cut short, up to its LF.
      if (lf == std::string::npos) {
        next_ = pending_.size();
        if (!Fetch()) return false;
        continue;
      }
      next_ = lf + 1;
      skipping_ = false;
      continue;
    }
    if (lf != std::string::npos || (at_end_ && next_ < pending_.size())) {
      const std::size_t end = lf == std::string::npos ? pending_.size() : lf;
      // Enough of the line to tell whether, its CR dropped, it is longer than a word.
      word.assign(pending_, next_, std::min(end - next_, WORD_LIMIT + 2));
      next_ = end + 1;
      if (word.size() > WORD_LIMIT + 1) {
        word.resize(WORD_LIMIT + 1);
      } else if (!word.empty() && word.back() == '\r') {
        word.pop_back();
      }
      if (!word.empty()) return true;
      continue;
    }
    // A line longer than any word, its LF not fetched yet: handed out cut.
    if (pending_.size() > next_ + WORD_LIMIT + 1) {
      word.assign(pending_, next_, WORD_LIMIT + 1);
      next_ = pending_.size();
      skipping_ = true;
      return true;
    }
    if (!Fetch()) return false;
  }
}

}  // namespace dialogue
