// The current entry of the passes: items parsed into entries, the items that keep the
// previous entry, and the entry outliving the item it was taken from.
#include "lexicon/entry_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lexicon {
namespace {

struct ParseCase {
  std::string item;
  Entry expected;  // given a previous entry of {"prev", "previous"}
};

class CurrentEntryTest : public testing::TestWithParam<ParseCase> {};

TEST_P(CurrentEntryTest, TakesTheItemOrKeepsThePreviousEntry) {
  CurrentEntry current;
  current.Take("xxprev/previous");
  std::string item = GetParam().item;  // the storage behind the reader's view of the item
  current.Take(item);
  EXPECT_EQ(current.ToEntry(), GetParam().expected);
  item.assign("scribbled over by the next read");
  EXPECT_EQ(current.ToEntry(), GetParam().expected);
}

// The passes find the "/" in one look at 32 bytes of the item, past its end too, and
// copy short items as one fixed-size piece: the bytes after the item are slashes here, so
// that a look that failed to stop at its end would find one.
TEST_P(CurrentEntryTest, OneLookAtAPaddedItemTakesTheSame) {
  CurrentEntry current;
  current.Take("xxprev/previous");
  const std::string& item = GetParam().item;
  std::string padded = item + std::string(input::ItemReader::VIEW_PADDING, '/');
  const std::string_view view(padded.data(), item.size());
  current.HoldPadded(view, FindSeparatorPadded(view));
  padded.assign(padded.size(), 'z');
  EXPECT_EQ(current.ToEntry(), GetParam().expected);
}

const Entry PREVIOUS{"prev", "previous"};

INSTANTIATE_TEST_SUITE_P(
    Items, CurrentEntryTest,
    testing::Values(
        ParseCase{"NMbO/beau", {"bO", "beau"}},
        ParseCase{"x /b", {"", "b"}},              // separator right after the skipped pair
        ParseCase{"xxabc/de/f", {"abc", "de/f"}},  // written form taken whole
        ParseCase{"xxabc/", {"abc", ""}},
        ParseCase{"xxa b/c d ", {"a b", "c d "}},
        ParseCase{"", PREVIOUS}, ParseCase{"x", PREVIOUS}, ParseCase{"xy", PREVIOUS},
        ParseCase{"xxabc", PREVIOUS},
        ParseCase{"/x/abc", {"", "abc"}},  // a slash among the skipped pair does not count
        ParseCase{"xx" + std::string(99, 'a') + "/w", {std::string(99, 'a'), "w"}},   // position 102
        ParseCase{"xx" + std::string(100, 'a') + "/w", PREVIOUS},                     // position 103
        ParseCase{"xx" + std::string(150, 'a') + "/w/", PREVIOUS},
        // Either side of the 32 bytes one look covers.
        ParseCase{"xx" + std::string(29, 'a') + "/w", {std::string(29, 'a'), "w"}},   // index 31
        ParseCase{"xx" + std::string(30, 'a') + "/w", {std::string(30, 'a'), "w"}},   // index 32
        ParseCase{"xx" + std::string(30, 'a'), PREVIOUS},
        ParseCase{"xx" + std::string(31, 'a'), PREVIOUS}));

TEST(CurrentEntryTest, KeepsTheLastSeparatedEntryOverSeveralItems) {
  CurrentEntry current;
  current.Take("xy");
  EXPECT_EQ(current.ToEntry(), (Entry{"", ""}));  // nothing separated yet: two empty texts
  current.Take("AJdE/des");
  current.Take("fg");  // e.g. the tail of a line split at a comma
  EXPECT_EQ(current.ToEntry(), (Entry{"dE", "des"}));
  EXPECT_EQ(current.phonetic(), "dE");
  EXPECT_EQ(current.written(), "des");
}

}  // namespace
}  // namespace lexicon
