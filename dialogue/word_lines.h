// The words of "-": one per line of a stream. LF ends a line and a CR right before it is
// dropped (files from other systems end lines in CR LF); a last line without LF is a word
// too; empty lines are skipped, as they hold no word. Everything else is the word as it
// stands, blanks included.
//
// A line can be of any length, but no word is longer than WORD_LIMIT bytes: a longer line
// is handed out cut to WORD_LIMIT + 1 bytes, which says so, and the rest of it is read
// past without being kept, so that memory stays bounded on any stream.
#pragma once

#include <cstddef>
#include <string>

namespace console {
class BlockSource;
}

namespace dialogue {

// Far longer than any word a dictionary entry can hold: at most 252 CP437 characters,
// each at most 3 bytes of UTF-8 in any normal form.
inline constexpr std::size_t WORD_LIMIT = 1024;

class WordLines {
 public:
  explicit WordLines(console::BlockSource& source) : source_(source) {}

  // The next word into word; false at the end of the stream. A failed fetch is thrown as
  // a console::RunTimeError with the fetch's number.
  bool Next(std::string& word);

 private:
  static constexpr std::size_t CHUNK = 64 * 1024;
  // Fetches the next chunk behind the bytes not yet handed out; false at the end.
  bool Fetch();

  console::BlockSource& source_;
  std::string pending_;  // bytes fetched and not yet handed out, from next_ on
  std::size_t next_ = 0;
  bool at_end_ = false;
  bool skipping_ = false;  // inside a line already handed out cut
};

}  // namespace dialogue
