// Keyboard: the type-ahead across read one key and poll a key, extended keys, and how
// long the keyboard waits for bytes.
#include "console/keys/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_key_input.h"

namespace console {
namespace {

using namespace std::string_literals;

class KeyboardTest : public testing::Test {
 protected:
  ScriptedKeyInput input_;
  Keyboard keyboard_{input_, KeyDecoder()};
};

TEST_F(KeyboardTest, TypeAheadIsTakenInArrivalOrderByEitherOperation) {
  input_.Arrive(0, "ab\x1b[D");
  input_.Arrive(5, "c\x1bOP");
  EXPECT_EQ(keyboard_.ReadOneKey(), "a");
  EXPECT_EQ(keyboard_.PollKey(), "b");
  EXPECT_EQ(keyboard_.PollKey(), "\0\x4b"s);
  EXPECT_EQ(keyboard_.ReadOneKey(), "c");
  EXPECT_EQ(keyboard_.PollKey(), "\0\x3b"s);
  EXPECT_EQ(keyboard_.PollKey(), "");
}

TEST_F(KeyboardTest, QueuedKeyIsTakenWithoutReadingTheTerminal) {
  input_.Arrive(0, "xy");
  EXPECT_EQ(keyboard_.ReadOneKey(), "x");
  const std::size_t reads = input_.timeouts().size();
  EXPECT_EQ(keyboard_.PollKey(), "y");
  EXPECT_EQ(input_.timeouts().size(), reads);
}

TEST_F(KeyboardTest, ReadOneKeyOnExtendedKeyDropsTheScanCode) {
  input_.Arrive(0, "\x1b[A");
  input_.Arrive(500, "z");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\0"s);
  // The scan code (72, 'H') must not come out next: the next key is waited for.
  EXPECT_EQ(keyboard_.ReadOneKey(), "z");
  EXPECT_EQ(input_.timeouts().back(), -1);
  EXPECT_EQ(input_.NowMs(), 500);
}

TEST_F(KeyboardTest, CharacterCodesComeOutAsTheyAre) {
  input_.Arrive(0, "\x03\x1b");
  input_.Arrive(100, "\xc3\xa9\r");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x03");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x1b");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x82");
  EXPECT_EQ(keyboard_.PollKey(), "\r");
}

TEST_F(KeyboardTest, PollWithNothingWaitingGivesUpTheProcessorBriefly) {
  EXPECT_EQ(keyboard_.PollKey(), "");
  ASSERT_EQ(input_.timeouts().size(), 1u);
  EXPECT_GT(input_.timeouts()[0], 0);
  EXPECT_LE(input_.timeouts()[0], 20);
}

TEST_F(KeyboardTest, EmptyPollConsumesNothing) {
  input_.Arrive(0, "\x1b[");  // the start of a sequence, held back
  EXPECT_EQ(keyboard_.PollKey(), "");
  input_.Arrive(input_.NowMs() + 1, "D");
  EXPECT_EQ(keyboard_.PollKey(), "\0\x4b"s);
  input_.Arrive(1000, "q");
  while (input_.NowMs() < 900) EXPECT_EQ(keyboard_.PollKey(), "");
  EXPECT_EQ(keyboard_.ReadOneKey(), "q");
}

TEST_F(KeyboardTest, PollReturnsAsSoonAsAKeyArrives) {
  input_.Arrive(3, "k");
  EXPECT_EQ(keyboard_.PollKey(), "k");
  EXPECT_EQ(input_.NowMs(), 3);
}

TEST_F(KeyboardTest, LoneEscIsDeliveredAfterTheTimeoutWithoutAnotherKey) {
  input_.Arrive(0, "\x1b");
  input_.Arrive(10'000, "a");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x1b");
  EXPECT_EQ(input_.NowMs(), KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(keyboard_.ReadOneKey(), "a");
}

TEST_F(KeyboardTest, EscAndLetterWithinTheTimeoutAreAlt) {
  input_.Arrive(0, "\x1b");
  input_.Arrive(KeyDecoder::kEscapeTimeoutMs - 1, "a");
  std::string key;
  while (key.empty() && input_.NowMs() < 1000) key = keyboard_.PollKey();
  EXPECT_EQ(key, "\0\x1e"s);
  EXPECT_EQ(keyboard_.PollKey(), "");
}

TEST_F(KeyboardTest, PollingDeliversALoneEsc) {
  input_.Arrive(0, "\x1b");
  std::string key;
  while (key.empty() && input_.NowMs() < 1000) key = keyboard_.PollKey();
  EXPECT_EQ(key, "\x1b");
  EXPECT_LE(input_.NowMs(), KeyDecoder::kEscapeTimeoutMs + 20);
}

}  // namespace
}  // namespace console
