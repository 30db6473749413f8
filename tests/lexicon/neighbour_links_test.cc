// The links the index files forms by, hand-checked on a few forms: with the keys' real
// hashes, and with every key given one hash, so that only the rule's own check after a
// hash match tells the forms apart.
#include "lexicon/neighbour_links.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexicon {
namespace {

const std::vector<std::string_view> FORMS = {"bo", "po", "bol", "o", "blo", "kado", "b", "pu"};

std::uint64_t EveryKeyAlike(std::uint64_t) { return 0x8000000000000000; }

struct LinkCase {
  const char* name;
  Rule rule;
  KeyMix mix;
  std::vector<std::vector<std::uint32_t>> links;  // of each form, ascending
};

// sound: one position, or one phoneme more or less at the end; neighbour: one phoneme
// replaced, inserted or deleted anywhere.
const std::vector<std::vector<std::uint32_t>> SOUND_LINKS = {{1, 2, 6}, {0, 7}, {0},    {6},
                                                             {},        {},     {0, 3}, {1}};
const std::vector<std::vector<std::uint32_t>> NEIGHBOUR_LINKS = {
    {1, 2, 3, 4, 6}, {0, 3, 7}, {0}, {0, 1, 6}, {0}, {}, {0, 3}, {1}};

class LinkNeighboursTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkNeighboursTest, LinksTheFormsTheRuleMatchesAndNoOthers) {
  const LinkCase& c = GetParam();
  const NeighbourLinks links = LinkNeighbours(FORMS, c.rule, c.mix);
  ASSERT_EQ(links.starts.size(), FORMS.size() + 1);
  for (std::uint32_t f = 0; f < FORMS.size(); ++f) {
    const auto of = links.Of(f);
    EXPECT_EQ(std::vector<std::uint32_t>(of.begin(), of.end()), c.links[f]) << FORMS[f];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LinkNeighboursTest,
    testing::Values(LinkCase{"Sound", Rule::SOUND, nullptr, SOUND_LINKS},
                    LinkCase{"Neighbour", Rule::NEIGHBOUR, nullptr, NEIGHBOUR_LINKS},
                    LinkCase{"SoundEveryKeyColliding", Rule::SOUND, EveryKeyAlike, SOUND_LINKS},
                    LinkCase{"NeighbourEveryKeyColliding", Rule::NEIGHBOUR, EveryKeyAlike,
                             NEIGHBOUR_LINKS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkNeighboursTest, RepeatedPhonemesAndNoFormsAtAll) {
  // Deleting either a of "aa" gives the same "a": one link, not two.
  const std::vector<std::string_view> forms = {"aa", "a", "aaa"};
  const NeighbourLinks links = LinkNeighbours(forms, Rule::NEIGHBOUR);
  EXPECT_EQ(std::vector<std::uint32_t>(links.Of(0).begin(), links.Of(0).end()),
            (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(std::vector<std::uint32_t>(links.Of(1).begin(), links.Of(1).end()),
            (std::vector<std::uint32_t>{0}));
  EXPECT_TRUE(LinkNeighbours({}, Rule::SOUND).links.empty());
}

}  // namespace
}  // namespace lexicon
