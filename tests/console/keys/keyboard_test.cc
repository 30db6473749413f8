// Keyboard: the type-ahead across reading a keystroke and reading one key, extended keys,
// and how long the keyboard waits for bytes.
#include "console/keys/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scripted_key_input.h"

namespace console {
namespace {

using namespace std::string_literals;

// The scripted input supplies both the bytes and the clock: Arrive sets what comes at which
// millisecond, and the tests read back the time limits of the reads. It must be declared before
// the keyboard, which is built from it.
class KeyboardTest : public testing::Test {
 protected:
  ScriptedKeyInput input_;
  Keyboard keyboard_{input_, KeyDecoder()};
};

constexpr Keystroke Extended(std::uint8_t scan) { return {0, scan}; }

// Both reads take from one queue, so mixing them may neither reorder nor lose keys.
TEST_F(KeyboardTest, TypeAheadIsTakenInArrivalOrderByEitherRead) {
  input_.Arrive(0, "ab\x1b[D");
  input_.Arrive(5, "c\x1bOP");
  EXPECT_EQ(keyboard_.ReadOneKey(), "a");
  EXPECT_EQ(keyboard_.Next(), Keystroke{'b'});
  EXPECT_EQ(keyboard_.Next(), Extended(key::LEFT));
  EXPECT_EQ(keyboard_.ReadOneKey(), "c");
  EXPECT_EQ(keyboard_.Next(), Extended(key::F1));
  EXPECT_TRUE(input_.exhausted());
}

TEST_F(KeyboardTest, QueuedKeyIsTakenWithoutReadingTheTerminal) {
  input_.Arrive(0, "xy");
  EXPECT_EQ(keyboard_.ReadOneKey(), "x");
  // One time limit is recorded for a read, so an unchanged count proves that the terminal was not
  // asked again.
  const std::size_t reads = input_.timeouts().size();
  EXPECT_EQ(keyboard_.Next(), Keystroke{'y'});
  EXPECT_EQ(input_.timeouts().size(), reads);
}

TEST_F(KeyboardTest, ReadOneKeyOnExtendedKeyDropsTheScanCode) {
  input_.Arrive(0, "\x1b[A");
  input_.Arrive(500, "z");
  // The s suffix keeps the NUL as one character; a plain "\0" would compare as an empty string.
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
  // Two UTF-8 bytes come out as the one byte 0x82, which is the code 130.
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x82");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\r");
}

TEST_F(KeyboardTest, WaitingForAKeyReadsWithoutATimeLimit) {
  input_.Arrive(3'000, "k");
  EXPECT_EQ(keyboard_.Next(), Keystroke{'k'});
  // A limit of -1 means waiting without end, and a single read shows that the keyboard does not
  // poll.
  EXPECT_EQ(input_.timeouts(), std::vector<int>{-1});
  EXPECT_EQ(input_.NowMs(), 3'000);
}

TEST_F(KeyboardTest, ASequenceSplitAcrossReadsIsOneKey) {
  input_.Arrive(0, "\x1b[");  // the start of a sequence, held back
  input_.Arrive(1, "D");
  input_.Arrive(1000, "q");
  EXPECT_EQ(keyboard_.Next(), Extended(key::LEFT));
  EXPECT_EQ(keyboard_.ReadOneKey(), "q");
}

TEST_F(KeyboardTest, LoneEscIsDeliveredAfterTheTimeoutWithoutAnotherKey) {
  input_.Arrive(0, "\x1b");
  input_.Arrive(10'000, "a");
  EXPECT_EQ(keyboard_.ReadOneKey(), "\x1b");
  // The clock stopped at the Esc's deadline, not at the next arrival at 10,000.
  EXPECT_EQ(input_.NowMs(), KeyDecoder::ESCAPE_TIMEOUT_MS);
  EXPECT_EQ(keyboard_.ReadOneKey(), "a");
}

TEST_F(KeyboardTest, EscAndLetterWithinTheTimeoutAreAlt) {
  input_.Arrive(0, "\x1b");
  input_.Arrive(KeyDecoder::ESCAPE_TIMEOUT_MS - 1, "a");
  // The script ends after this letter, so Esc and letter together have given just this one key.
  EXPECT_EQ(keyboard_.Next(), Extended(0x1e));
  EXPECT_TRUE(input_.exhausted());
}

}  // namespace
}  // namespace console
