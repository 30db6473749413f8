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

namespace input {
class BufferedSource;
}

namespace command_line {

// Far longer than any word a dictionary entry can hold: at most 252 CP437 characters,
// each at most 3 bytes of UTF-8 in any normal form.
inline constexpr std::size_t WORD_LIMIT = 1024;

class WordLines {
 public:
  // source must outlive the lines.
  explicit WordLines(input::BufferedSource& source) : source_(source) {}

  // The next word into word; false at the end of the stream. A failed fetch is thrown as
  // an input::ReadError.
  bool Next(std::string& word);

 private:
  input::BufferedSource& source_;
  bool skipping_ = false;  // inside a line already handed out cut
};

}  // namespace command_line
