// Item rules over a fake block source: the terminator rule, quoted items, the split at
// ITEM_LIMIT, the end of the data and the one-fetch-per-block contract.
#include "input/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace input {
namespace {

// The failure of the fetch that fails, and that of data that end inside an item.
constexpr ReadFailure FETCH_FAILED{ReadFailure::What::HOST, EIO};
constexpr ReadFailure INSIDE_ITEM{ReadFailure::What::END_INSIDE_ITEM};

// Serves contents in blocks of at most the size asked for and counts the requests.
class FakeSource : public BlockSource {
 public:
  explicit FakeSource(std::string contents, int fail_at_fetch = 0)
      : contents_(std::move(contents)), fail_at_fetch_(fail_at_fetch) {}

  FetchResult Fetch(std::span<char> block) override {
    ++fetches_;
    sizes_asked_.push_back(block.size());
    if (fetches_ == fail_at_fetch_) return {0, FETCH_FAILED};
    const size_t count = std::min(block.size(), contents_.size() - offset_);
    std::memcpy(block.data(), contents_.data() + offset_, count);
    offset_ += count;
    return {static_cast<int>(count)};
  }

  int fetches() const { return fetches_; }
  const std::vector<size_t>& sizes_asked() const { return sizes_asked_; }

 private:
  std::string contents_;
  size_t offset_ = 0;
  int fail_at_fetch_;
  int fetches_ = 0;
  std::vector<size_t> sizes_asked_;
};

// How the next read fails; none when it does not.
ReadFailure ErrorOf(ItemReader& reader) {
  try {
    reader.ReadItemView();
  } catch (const ReadError& e) {
    return e.failure();
  }
  return {};
}

struct ItemCase {
  const char* name;
  std::string input;
  std::vector<std::string> items;  // then every further read ends inside an item
};

const std::string k300 = std::string(255, 'a') + std::string(45, 'b');

const ItemCase ITEM_CASES[] = {
    {"CrLf", "abc\r\ndef\r\n", {"abc", "def"}},
    {"EmptyCrLfLineIsAnItem", "abc\r\n\r\ndef\r\n", {"abc", "", "def"}},
    {"EmptyLfLinesAreSkipped", "abc\n\ndef\n", {"abc", "def"}},
    {"CrCrIsAnEmptyItem", "abc\r\rdef\r", {"abc", "", "def"}},
    {"LfCrLfLfIsOneEnd", "abc\n\r\n\ndef\n", {"abc", "def"}},
    {"LfCrIsOneEnd", "abc\n\rdef\n", {"abc", "def"}},
    {"CrThenAllLfs", "abc\r\n\n\n\ndef\r\n", {"abc", "def"}},
    {"LeadingBlanksDroppedTrailingKept", "  ab c ,d\r\n", {"ab c ", "d"}},
    {"BlankOnlyLine", "   \r\nx\r\n", {"", "x"}},
    {"CommaAloneIsTheTerminator", "a,,b\r\n", {"a", "", "b"}},
    {"QuotedKeepsCommas", "\"a,b\" , c\r\n", {"a,b", "c"}},
    {"QuotedKeepsLineEnds", "\"a\r\nb\"\r\nc\r\n", {"a\r\nb", "c"}},
    {"QuotedSkipsBlanksAndTabsAfter", "\"ab\" \t ,c\r\n", {"ab", "c"}},
    {"AfterQuoteOtherTextIsLeft", "\"ab\"cd,ef\r\n", {"ab", "cd", "ef"}},
    {"QuotedAtEndOfData", "\"ab\"", {"ab"}},
    {"UnclosedQuote", "\"ab\r\n", {}},
    {"InnerQuoteIsOrdinary", "x \"q\"\r\n", {"x \"q\""}},
    {"LeadingTabBelongsToItem", "\tab\t\r\n", {"\tab\t"}},
    {"NoLineEnd", "abc", {}},
    {"TerminatorAtEndOfData", "abc\r", {"abc"}},
    {"MarkEndsTheData",
     "abc\r\n\x1A"
     "xyz\r\n",
     {"abc"}},
    {"MarkInsideAnItem",
     "ab\x1A"
     "cd\r\n",
     {}},
    {"LongLineSplits", k300 + "\r\n", {std::string(255, 'a'), std::string(45, 'b')}},
    {"SplitRightBeforeTheLineEnd", std::string(258, 'a') + "\r\n", {std::string(255, 'a'), "aaa"}},
    {"LineOfExactlyTheLimit", std::string(255, 'a') + "\r\nb\r\n", {std::string(255, 'a'), "b"}},
    {"LimitThenEndOfData", std::string(255, 'a'), {std::string(255, 'a')}},
    {"LongQuotedLeavesItsRest",
     "\"" + std::string(300, 'x') + "\"\r\n",
     {std::string(255, 'x'), std::string(45, 'x') + "\""}},
    {"EightBitBytesPassThrough", "\xE9t\xE9/\xFF\r\n", {"\xE9t\xE9/\xFF"}},
    {"EmptyFile", "", {}},
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class ItemRulesTest : public testing::TestWithParam<ItemCase> {};

TEST_P(ItemRulesTest, DeliversItemsThenEndsInsideAnItem) {
  FakeSource source(GetParam().input);
  ItemReader reader(source);
  reader.Start();
  for (const std::string& expected : GetParam().items) {
    EXPECT_EQ(reader.ReadItemView(), expected);
  }
  EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);
  EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);  // the end is met again
}

// The same input at every offset from a block boundary, after an item that fills the
// gap: items, line ends and the mark land on both sides of it. Each view is checked
// before the next read, as long as it is valid.
TEST_P(ItemRulesTest, TheSameItemsAtEveryOffsetInTheBlock) {
  for (int offset = 1; offset <= READ_BLOCK; ++offset) {
    SCOPED_TRACE(offset);
    const std::string filler(offset - 1, 'f');
    FakeSource source(filler + "," + GetParam().input);
    ItemReader reader(source);
    reader.Start();
    EXPECT_EQ(reader.ReadItemView(), filler);
    for (const std::string& expected : GetParam().items) {
      EXPECT_EQ(reader.ReadItemView(), expected);
    }
    EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ItemRulesTest, testing::ValuesIn(ITEM_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of ten bytes, so items keep crossing block boundaries.
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = "w" + std::to_string(1000000 + i);
    text += line + "\r\n";
  }
  return text;
}

TEST(ItemReaderBlocks, OneFetchPerBlock) {
  // Lines of 10 to 15 bytes, whose ends fall at every position of a block: a CR or a
  // CR LF as the block's last bytes among them.
  std::string input;
  std::vector<std::string> items;
  std::vector<size_t> ends;  // where each line ends
  for (int i = 0; input.size() < 3000; ++i) {
    items.push_back("w" + std::to_string(1000000 + i) + std::string(i % 6, 'x'));
    input += items.back() + "\r\n";
    ends.push_back(input.size());
  }
  ASSERT_NE(input.size() % READ_BLOCK, 0u);
  FakeSource source(input);
  ItemReader reader(source);
  reader.Start();
  EXPECT_EQ(source.fetches(), 1);
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(reader.ReadItemView(), items[i]);
    // No block before it is needed: the terminator's lookahead reaches the byte after
    // the line, and past the data one more fetch finds the end.
    const size_t lookahead = ends[i];
    const size_t needed = lookahead / READ_BLOCK + 1 + (lookahead >= input.size() ? 1 : 0);
    EXPECT_EQ(source.fetches(), static_cast<int>(needed)) << "after line " << i;
  }
  EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);
  EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);
  // The data, then one fetch that finds the end.
  EXPECT_EQ(source.fetches(), static_cast<int>(input.size() / READ_BLOCK + 2));
  for (size_t asked : source.sizes_asked()) EXPECT_EQ(asked, static_cast<size_t>(READ_BLOCK));
}

// An item, then its terminator as the block's last bytes: the next block is fetched only
// when the terminator rule has to look past them.
struct BlockEndCase {
  const char* name;
  std::string ending;  // the last bytes of the first block
  int fetches;         // after the first item
};

const BlockEndCase BLOCK_END_CASES[] = {
    {"Comma", ",", 1},      {"CrThenCr", "\r\r", 1}, {"CrLfThenMark", "\r\n\x1A", 1},
    {"Cr", "\r", 2},        {"CrLf", "\r\n", 2},     {"Lf", "\n", 2},
    {"LfCr", "\n\r", 2},
};

void PrintTo(const BlockEndCase& c, std::ostream* os) { *os << c.name; }

class BlockEndTest : public testing::TestWithParam<BlockEndCase> {};

TEST_P(BlockEndTest, FetchesTheNextBlockOnlyWhenTheRuleLooksPastIt) {
  const std::string item(READ_BLOCK - GetParam().ending.size(), 'a');
  FakeSource source(item + GetParam().ending + "b\r\n");
  ItemReader reader(source);
  reader.Start();
  EXPECT_EQ(reader.ReadItemView(), item);
  EXPECT_EQ(source.fetches(), GetParam().fetches);
}

INSTANTIATE_TEST_SUITE_P(Endings, BlockEndTest, testing::ValuesIn(BLOCK_END_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemReaderBlocks, ItemStraddlingABoundary) {
  const std::string first = std::string(120, 'a');
  FakeSource source(first + "\r\n" + "straddling-item\r\n" + "next\r\n");  // 122..136
  ItemReader reader(source);
  reader.Start();
  EXPECT_EQ(reader.ReadItemView(), first);
  EXPECT_EQ(source.fetches(), 1);
  EXPECT_EQ(reader.ReadItemView(), "straddling-item");
  EXPECT_EQ(source.fetches(), 2);
}

TEST(ItemReaderBlocks, NothingIsFetchedAfterTheMark) {
  FakeSource source("abc\r\n\x1A" + std::string(1000, 'z'));
  ItemReader reader(source);
  reader.Start();
  EXPECT_EQ(reader.ReadItemView(), "abc");
  EXPECT_EQ(ErrorOf(reader), INSIDE_ITEM);
  EXPECT_EQ(source.fetches(), 1);
}

TEST(ItemReaderBlocks, FailedFetchRaisesItsNumber) {
  FakeSource source(Lines(30), /*fail_at_fetch=*/2);
  ItemReader reader(source);
  reader.Start();
  for (int i = 0; i < 12; ++i) reader.ReadItemView();  // the first 120 bytes
  EXPECT_EQ(ErrorOf(reader), FETCH_FAILED);
}

}  // namespace
}  // namespace input
