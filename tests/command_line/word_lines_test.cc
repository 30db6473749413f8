// The words of "-", one a line, from bytes cut into reads of every size: line ends,
// empty lines, the last line without LF, lines too long for a word, and a failed read.
#include "command_line/word_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "input/block_source.h"
#include "input/buffered_source.h"
#include "tests/support/string_source.h"

namespace command_line {
namespace {

std::vector<std::string> Words(const std::string& bytes, std::size_t piece) {
  e2e::StringSource source(bytes, piece);
  input::BufferedSource buffered(source);
  WordLines lines(buffered);
  std::vector<std::string> words;
  std::string word = "left over";
  while (lines.Next(word)) words.push_back(word);
  EXPECT_FALSE(lines.Next(word));  // the end stays the end
  return words;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> words;
};

const std::string LONGEST(WORD_LIMIT, 'a');
const std::string CUT(WORD_LIMIT + 1, 'b');  // how a longer line is handed out

TEST(WordLinesTest, OneWordALineWhereverTheReadsEnd) {
  const LinesCase cases[] = {
      {"lf and crlf", "beau\npot\r\nbol", {"beau", "pot", "bol"}},
      {"empty lines skipped", "\n\r\nbeau\n\n", {"beau"}},
      {"blanks kept", " beau \tpot\n", {" beau \tpot"}},
      {"cr inside kept", "a\rb\n", {"a\rb"}},
      {"nothing", "", {}},
      {"longest word whole", LONGEST + "\r\n" + LONGEST + "\nx", {LONGEST, LONGEST, "x"}},
      {"longer cut, rest read past", std::string(3 * WORD_LIMIT, 'b') + "\npot\n", {CUT, "pot"}},
      {"one over, crlf", CUT + "\r\npot", {CUT, "pot"}},
      {"longer as the last line", "pot\n" + std::string(70000, 'b'), {"pot", CUT}},
  };
  for (const LinesCase& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
      EXPECT_EQ(Words(c.bytes, piece), c.words) << c.name << ", reads of " << piece;
    }
  }
}

// The bytes, then a failure of the host's.
class FailingSource : public input::BlockSource {
 public:
  input::FetchResult Fetch(std::span<char> block) override {
    if (done_) return {0, {input::ReadFailure::What::HOST, EIO}};
    done_ = true;
    block[0] = 'a';
    block[1] = '\n';
    block[2] = 'b';
    return {3};
  }

 private:
  bool done_ = false;
};

TEST(WordLinesTest, AFailedReadIsThrownAfterTheWholeLinesBeforeIt) {
  FailingSource source;
  input::BufferedSource buffered(source);
  WordLines lines(buffered);
  std::string word;
  ASSERT_TRUE(lines.Next(word));
  EXPECT_EQ(word, "a");
  try {
    lines.Next(word);
    ADD_FAILURE() << "no error";
  } catch (const input::ReadError& e) {
    EXPECT_EQ(e.failure(), (input::ReadFailure{input::ReadFailure::What::HOST, EIO}));
  }
}

}  // namespace
}  // namespace command_line
