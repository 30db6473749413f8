#include "dialogue/word_lines.h"

#include <span>

#include "console/files/item_reader.h"
#include "console/files/run_time_error.h"

namespace dialogue {

bool WordLines::Next(std::string& word) {
  for (;;) {
    const std::size_t lf = pending_.find('\n', next_);
    if (lf != std::string::npos || (at_end_ && next_ < pending_.size())) {
      const std::size_t end = lf == std::string::npos ? pending_.size() : lf;
      word.assign(pending_, next_, end - next_);
      next_ = end + 1;
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty()) return true;
      continue;
    }
    if (at_end_) return false;
    pending_.erase(0, next_);
    next_ = 0;
    const std::size_t kept = pending_.size();
    pending_.resize(kept + CHUNK);
    const console::FetchResult got = source_.Fetch(std::span(pending_).subspan(kept));
    pending_.resize(kept + static_cast<std::size_t>(got.count > 0 ? got.count : 0));
    if (got.error != 0) throw console::RunTimeError(got.error, 0);
    if (got.count <= 0) at_end_ = true;
  }
}

}  // namespace dialogue
