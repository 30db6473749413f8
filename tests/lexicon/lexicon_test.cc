// The entries in memory: their forms as added, the items that repeat an entry, the items
// before the first entry, and the bounds that refuse an entry whole.
#include "lexicon/lexicon.h"

#include <gtest/gtest.h>

#include <string>

namespace lexicon {
namespace {

TEST(LexiconTest, KeepsEachEntrysFormsAndTheItemsThatRepeatIt) {
  Lexicon lexicon;
  EXPECT_TRUE(lexicon.Repeat());  // before the first entry: the empty entry's
  EXPECT_TRUE(lexicon.Repeat());
  ASSERT_TRUE(lexicon.Add("bo", "beau"));
  ASSERT_TRUE(lexicon.Add("po", "pot"));
  EXPECT_TRUE(lexicon.Repeat());
  ASSERT_TRUE(lexicon.Add("", ""));
  ASSERT_TRUE(lexicon.Add("o", "eau"));
  ASSERT_EQ(lexicon.size(), 4u);
  EXPECT_EQ(lexicon.leading_items(), 2u);
  const struct {
    const char* phonetic;
    const char* written;
    std::size_t items;
  } expected[] = {{"bo", "beau", 1}, {"po", "pot", 2}, {"", "", 1}, {"o", "eau", 1}};
  for (std::size_t i = 0; i < lexicon.size(); ++i) {
    EXPECT_EQ(lexicon.Phonetic(i), expected[i].phonetic) << i;
    EXPECT_EQ(lexicon.Written(i), expected[i].written) << i;
    EXPECT_EQ(lexicon.Items(i), expected[i].items) << i;
  }
}

TEST(LexiconTest, AFormOverTheLimitIsRefusedAndAddsNothing) {
  Lexicon lexicon;
  const std::string longest(Lexicon::FORM_LIMIT, 'a');
  const std::string over(Lexicon::FORM_LIMIT + 1, 'a');
  EXPECT_TRUE(lexicon.Add(longest, "a"));
  EXPECT_TRUE(lexicon.Add("a", longest));
  EXPECT_FALSE(lexicon.Add(over, "a"));
  EXPECT_FALSE(lexicon.Add("a", over));
  ASSERT_EQ(lexicon.size(), 2u);
  EXPECT_EQ(lexicon.Phonetic(0).size(), Lexicon::FORM_LIMIT);
  EXPECT_EQ(lexicon.Written(1).size(), Lexicon::FORM_LIMIT);
  EXPECT_EQ(lexicon.Written(0), "a");
}

TEST(LexiconTest, ReservingKeepsWhatWasAdded) {
  Lexicon lexicon;
  ASSERT_TRUE(lexicon.Add("bo", "beau"));
  lexicon.Reserve(1 << 16, 1 << 20);  // entries, and bytes of their texts
  ASSERT_TRUE(lexicon.Add("po", "pot"));
  EXPECT_EQ(lexicon.Written(0), "beau");
  EXPECT_EQ(lexicon.Phonetic(1), "po");
}

}  // namespace
}  // namespace lexicon
