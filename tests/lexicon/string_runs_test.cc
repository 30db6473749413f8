// The distinct strings and the numbers filed under each: numbered in the order they first
// came, each string's numbers in the order they were filed, and nothing for a string never
// filed, also when the table is crowded with strings of near-equal text.
#include "lexicon/string_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexicon {
namespace {

std::vector<std::uint32_t> ValuesOf(const StringRuns& runs, std::string_view key) {
  const std::uint32_t id = runs.Find(key);
  if (id == StringRuns::NONE) return {};
  const auto values = runs.Values(id);
  return {values.begin(), values.end()};
}

TEST(StringRunsTest, NumbersKeysByFirstFilingAndKeepsTheOrderOfValues) {
  StringRuns runs;
  runs.Build({{"bo", 7}, {"po", 1}, {"bo", 3}, {"", 5}, {"bo", 7}, {"po", 0}});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs.Find("bo"), 0u);
  EXPECT_EQ(runs.Find("po"), 1u);
  EXPECT_EQ(runs.Find(""), 2u);  // the empty string is a key like any other
  EXPECT_EQ(runs.Key(1), "po");
  EXPECT_EQ(ValuesOf(runs, "bo"), (std::vector<std::uint32_t>{7, 3, 7}));
  EXPECT_EQ(ValuesOf(runs, "po"), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(ValuesOf(runs, ""), (std::vector<std::uint32_t>{5}));
  const std::string_view absent[] = {"b", "bol", "ob", std::string_view("bo\0", 3)};
  for (const std::string_view key : absent) EXPECT_EQ(runs.Find(key), StringRuns::NONE) << key;
}

TEST(StringRunsTest, NothingFiledFindsNothing) {
  StringRuns unbuilt;
  EXPECT_EQ(unbuilt.Find("bo"), StringRuns::NONE);
  StringRuns empty;
  empty.Build({});
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.Find(""), StringRuns::NONE);
}

TEST(StringRunsTest, ManyKeysEachFindTheirOwn) {
  // Enough keys that probes run past occupied slots; the keys differ in one byte.
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i) keys.push_back("k" + std::to_string(i));
  std::vector<std::pair<std::string_view, std::uint32_t>> filed;
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    filed.emplace_back(keys[i], i);
    filed.emplace_back(keys[i], i + 1'000'000);
  }
  StringRuns runs;
  runs.Build(filed);
  ASSERT_EQ(runs.size(), keys.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(runs.Find(keys[i]), i);
    ASSERT_EQ(ValuesOf(runs, keys[i]), (std::vector<std::uint32_t>{i, i + 1'000'000}));
  }
  EXPECT_EQ(runs.Find("k5000"), StringRuns::NONE);
  EXPECT_EQ(runs.Find("k"), StringRuns::NONE);
}

}  // namespace
}  // namespace lexicon
