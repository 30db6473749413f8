// The words of "-": one per line of a stream. LF ends a line and a CR right before it is
// dropped (files from other systems end lines in CR LF); a last line without LF is a word
// too; empty lines are skipped, as they hold no word. Everything else is the word as it
// stands, blanks included.
#pragma once

#include <string>

namespace console {
class BlockSource;
}

namespace dialogue {

class WordLines {
 public:
  explicit WordLines(console::BlockSource& source) : source_(source) {}

  // The next word into word; false at the end of the stream. A failed fetch is thrown as
  // a console::RunTimeError with the fetch's number.
  bool Next(std::string& word);

 private:
  static constexpr std::size_t CHUNK = 64 * 1024;
  console::BlockSource& source_;
  std::string pending_;  // bytes fetched and not yet handed out, from next_ on
  std::size_t next_ = 0;
  bool at_end_ = false;
};

}  // namespace dialogue
