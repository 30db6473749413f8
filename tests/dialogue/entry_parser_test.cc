// Parsing dictionary items into entries, including the items that keep the previous entry.
#include "dialogue/entry_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogue {
namespace {

struct ParseCase {
  std::string item;
  Entry expected;  // given a previous entry of {"prev", "previous"}
};

class ParseItemTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseItemTest, UpdatesOrKeepsTheCurrentEntry) {
  Entry current{"prev", "previous"};
  ParseItem(GetParam().item, current);
  EXPECT_EQ(current, GetParam().expected);
}

const Entry kPrevious{"prev", "previous"};

INSTANTIATE_TEST_SUITE_P(
    Items, ParseItemTest,
    testing::Values(
        ParseCase{"NMbO/beau", {"bO", "beau"}},
        ParseCase{"x /b", {"", "b"}},              // separator right after the skipped pair
        ParseCase{"xxabc/de/f", {"abc", "de/f"}},  // written form taken whole
        ParseCase{"xxabc/", {"abc", ""}},
        ParseCase{"xxa b/c d ", {"a b", "c d "}},
        ParseCase{"", kPrevious}, ParseCase{"x", kPrevious}, ParseCase{"xy", kPrevious},
        ParseCase{"xxabc", kPrevious},
        ParseCase{"/x/abc", {"", "abc"}},  // a slash among the skipped pair does not count
        ParseCase{"xx" + std::string(99, 'a') + "/w", {std::string(99, 'a'), "w"}},   // position 102
        ParseCase{"xx" + std::string(100, 'a') + "/w", kPrevious},                     // position 103
        ParseCase{"xx" + std::string(150, 'a') + "/w/", kPrevious}));

TEST(ParseItemTest, KeepsTheLastSeparatedEntryOverSeveralItems) {
  Entry current;
  ParseItem("xy", current);
  EXPECT_EQ(current, (Entry{"", ""}));  // nothing separated yet: two empty texts
  ParseItem("AJdE/des", current);
  ParseItem("fg", current);  // e.g. the tail of a line split at a comma
  EXPECT_EQ(current, (Entry{"dE", "des"}));
}

TEST(CurrentEntryTest, FollowsTheSameRulesAsParseItemAndOutlivesTheItem) {
  const std::vector<std::string> items = {"xy", "AJdE/des", "fg", "NMabc/de/f", "", "x /b", "xxabc"};
  CurrentEntry current;
  Entry expected;
  for (const std::string& original : items) {
    std::string item = original;  // the storage behind the reader's view of the item
    current.Take(item);
    ParseItem(original, expected);
    EXPECT_EQ(current.ToEntry(), expected) << "after " << original;
    item.assign("scribbled over by the next read");
    EXPECT_EQ(current.ToEntry(), expected) << "after " << original;
  }
}

}  // namespace
}  // namespace dialogue
