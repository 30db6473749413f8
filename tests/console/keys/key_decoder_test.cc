// Key decoder: byte strings from the terminal to keystrokes, and the Esc timeout.
#include "console/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace console {
namespace {

// The code goes in the first field and the scan code stays zero, so Ch(16) and Ext(16) compare as
// different keystrokes although they share a number.
Keystroke Ch(unsigned char code) { return {code, 0}; }
// An extended key is marked by a zero code, with the scan code in the second field. Alt with a
// letter is such a key too: Alt-Q is expected as Ext(16).
Keystroke Ext(std::uint8_t scan) { return {0, scan}; }

// Copies the queue and empties it, so the next check in the same test sees only keystrokes
// delivered after this call. The vector can be compared directly with a written list.
std::vector<Keystroke> Drain(std::deque<Keystroke>& q) {
  std::vector<Keystroke> v(q.begin(), q.end());
  q.clear();
  return v;
}

// One row of the table. Its chunks go in as separate Feed calls, so cutting a sequence between two
// chunks checks that the decoder carries its state from one call to the next. The defaults at the
// end let a row leave out what it does not change.
struct Case {
  const char* name;
  std::vector<std::string> chunks;  // fed one millisecond apart
  std::vector<Keystroke> expected;
  // With false, the row compares what Feed delivered by itself, so a key that still waits for the
  // timeout would be missing from the result.
  bool expire = false;  // let held-back bytes time out afterwards
  // Goes to the decoder's constructor. With false, C3 A9 gives two keystrokes with those codes;
  // with true, the same two bytes give the single code 130.
  bool utf8 = true;
};

// googletest finds this function by the argument's type and uses it to print a parameter in its
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state: the test body builds a new decoder for its row, so no held bytes leak from one
// row into another.
class KeyDecoderTable : public testing::TestWithParam<Case> {};

// Runs one row: build the decoder in the row's mode, feed the chunks, let the timeout pass if
// asked, then compare all that came out. Order counts in the comparison, and so do surplus
// keystrokes.
TEST_P(KeyDecoderTable, DecodesBytes) {
  const Case& c = GetParam();
  KeyDecoder decoder(c.utf8);
  std::deque<Keystroke> out;
  long long now = 0;
  // The old value of now is passed and then raised. Three chunks arrive at 0, 1 and 2, and now
  // ends at 3, one past the last arrival.
  for (const std::string& chunk : c.chunks) decoder.Feed(chunk, now++, out);
  if (c.expire) {
    // Since now is already past the last arrival, this lies beyond the deadline of the last byte:
    // a single chunk fed at 0 is expired at 1 plus the timeout.
    decoder.Expire(now + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
    // Whether the held bytes came out as keys or were dropped, as with half a UTF-8 character,
    // nothing may be left waiting.
    EXPECT_FALSE(decoder.pending());
  }
  EXPECT_EQ(Drain(out), c.expected);
}

// Scan codes by name for readability of the table.
constexpr std::uint8_t F1 = key::F1, F2 = F1 + 1, F3 = F1 + 2, F4 = F1 + 3, F5 = F1 + 4,
                       F6 = F1 + 5, F7 = F1 + 6, F8 = F1 + 7, F9 = F1 + 8, F10 = F1 + 9;

// A hex escape takes in every hex digit after it, so a literal is split where the next character
// is one: "\x1ba" would be the single escape 1ba, not Esc and a. Keep such splits when adding
// rows. A NUL inside the input needs the string constructor with a length, or the text ends there.
// The number after the semicolon picks the variant of a key: ESC [1;5D gives 115, while ESC [1;2D
// stays LEFT. Row names become test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTable,
    testing::Values(
        Case{"ArrowsCsi",
             {"\x1b[A\x1b[B\x1b[C\x1b[D"},
             {Ext(key::UP), Ext(key::DOWN), Ext(key::RIGHT), Ext(key::LEFT)}},
        Case{"ArrowsSs3",
             {"\x1bOA\x1bOB\x1bOC\x1bOD"},
             {Ext(key::UP), Ext(key::DOWN), Ext(key::RIGHT), Ext(key::LEFT)}},
        Case{"HomeVariants",
             {"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
             {Ext(key::HOME), Ext(key::HOME), Ext(key::HOME), Ext(key::HOME)}},
        Case{"EndVariants",
             {"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
             {Ext(key::END), Ext(key::END), Ext(key::END), Ext(key::END)}},
        Case{"EditingKeys",
             {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
             {Ext(key::INSERT), Ext(key::DELETE), Ext(key::PAGE_UP), Ext(key::PAGE_DOWN)}},
        Case{"F1ToF4Ss3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
        Case{"F1ToF4Csi",
             {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"},
             {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
        Case{"F1ToF5LinuxConsole",
             {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
             {Ext(F1), Ext(F2), Ext(F3), Ext(F4), Ext(F5)}},
        Case{"F5ToF12",
             {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
             {Ext(F5), Ext(F6), Ext(F7), Ext(F8), Ext(F9), Ext(F10), Ext(key::F11), Ext(key::F12)}},
        Case{"CtrlArrowsAndEditing",
             {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[3;5~\x1b[6;5~"},
             {Ext(115), Ext(116), Ext(119), Ext(147), Ext(118)}},
        Case{"ShiftArrowIsThePlainKey", {"\x1b[1;2A\x1b[1;2D"}, {Ext(key::UP), Ext(key::LEFT)}},
        Case{"AltArrow", {"\x1b[1;3A"}, {Ext(152)}},
        Case{"ModifiedFunctionKeys",
             {"\x1b[1;5P\x1b[15;2~\x1b[24;5~\x1bO2P\x1b[1;3S"},
             {Ext(94), Ext(88), Ext(138), Ext(84), Ext(107)}},
        Case{"UnknownModifiedKeySwallowed", {"\x1b[1;5Ex\x1b[99;5~"}, {Ch('x')}},
        Case{"AltLetters",
             {"\x1bq\x1bp\x1b"
              "a\x1bl\x1bz\x1bm\x1bQ\x1bM"},
             {Ext(16), Ext(25), Ext(30), Ext(38), Ext(44), Ext(50), Ext(16), Ext(50)}},
        Case{"AltOAloneAfterTimeout", {"\x1bO"}, {Ext(24)}, true},
        Case{"BackspaceFromDelAndCtrlH", {"\x7f\x08"}, {Ch(8), Ch(8)}},
        Case{"ReturnAndLineFeed", {"\r\n"}, {Ch(13), Ch(10)}},
        Case{"ControlCodesAsThemselves",
             {"\x01\x03\t\x1a\x1f"},
             {Ch(1), Ch(3), Ch(9), Ch(26), Ch(31)}},
        Case{"NulIgnored", {std::string("a\0b", 3)}, {Ch('a'), Ch('b')}},
        Case{"PrintableAscii", {" az~"}, {Ch(' '), Ch('a'), Ch('z'), Ch('~')}},
        Case{"Utf8ToCp437", {"\xc3\xa9\xc3\xa7"}, {Ch(130), Ch(135)}},
        Case{"Utf8WithoutCp437CodeIgnored",
             {"a\xe2\x82\xac"
              "b"},
             {Ch('a'), Ch('b')}},
        Case{"MalformedUtf8Ignored",
             {"\xc3z\xa9y\xc0\xafx\xed\xa0\x80w\xff"
              "v"},
             {Ch('z'), Ch('y'), Ch('x'), Ch('w'), Ch('v')}},
        Case{"UnfinishedUtf8DroppedAtTimeout", {"a\xe2\x82"}, {Ch('a')}, true},
        Case{.name = "EightBitWhenNotUtf8",
             .chunks = {"\xc3\xa9\x80\xff"},
             .expected = {Ch(0xc3), Ch(0xa9), Ch(0x80), Ch(0xff)},
             .utf8 = false},
        Case{"UnknownSequencesSwallowed",
             {"\x1b[200~x\x1b[201~\x1b[I\x1b[O\x1b[?1;2c\x1bOM\x1b[99~\x1b[1;2;3Hy"},
             {Ch('x'), Ch('y')}},
        Case{"SplitAcrossFeeds",
             {"\x1b", "[", "A", "\x1b[1", ";5", "D", "\xc3", "\xa9"},
             {Ext(key::UP), Ext(115), Ch(130)}},
        Case{"SplitSs3AndLinuxConsole", {"\x1bO", "P", "\x1b[", "[", "E"}, {Ext(F1), Ext(F5)}},
        Case{"EscEscIsTwoEscs", {"\x1b\x1b"}, {Ch(27), Ch(27)}, true},
        Case{"EscBeforeSequence", {"\x1b\x1b[A"}, {Ch(27), Ext(key::UP)}},
        Case{"EscBeforeNonLetter",
             {"\x1b"
              "1\x1b\r"},
             {Ch(27), Ch('1'), Ch(27), Ch(13)}},
        Case{"UnfinishedSequenceTypedAtTimeout",
             {"\x1b[1;"},
             {Ch(27), Ch('['), Ch('1'), Ch(';')},
             true},
        // Sequences that are no key, swallowed whole however they are split.
        Case{"CsiLongerThanAnyKey", {"\x1b[" + std::string(100, '1') + "mx"}, {Ch('x')}},
        Case{"CsiLongerThanAnyKeySplit",
             {"\x1b[" + std::string(40, '1'), std::string(40, ';'), "2", "$px"},
             {Ch('x')}},
        Case{"CsiLongerThanAnyKeyEndedByAControl",
             {"\x1b[" + std::string(70, '1') + "\r"},
             {Ch(key::ENTER)}},
        Case{"CsiLongerThanAnyKeyUnfinishedAtTimeout", {"\x1b[" + std::string(70, '1')}, {}, true},
        Case{"OscEndedByBel", {"\x1b]0;a title\x07x"}, {Ch('x')}},
        Case{"OscEndedBySt", {"\x1b]11;rgb:0000/0000/0000\x1b\\x"}, {Ch('x')}},
        Case{"OscSplitInsideSt", {"\x1b]2;t\x1b", "\\", "x"}, {Ch('x')}},
        Case{"OscLongerThanAnyKey", {"\x1b]52;c;" + std::string(5000, 'Q') + "\x07x"}, {Ch('x')}},
        Case{"OscCancelled", {"\x1b]0;t\x18x\x1b]0;u\x1ay"}, {Ch('x'), Ch('y')}},
        Case{"OscCutShortByASequence", {"\x1b]0;t\x1b[A"}, {Ext(key::UP)}},
        Case{"OscUnfinishedAtTimeout", {"\x1b]0;title\x1b"}, {}, true},
        Case{.name = "OscEndedByC1StInEightBits",
             .chunks = {"\x1b]0;t\x9cx"},
             .expected = {Ch('x')},
             .utf8 = false},
        // DCS, SOS, PM and APC run to their ST as OSC does; alone, ESC P and ESC X are Alt.
        Case{"DcsEndedBySt", {"\x1bP1$r0m\x1b\\x"}, {Ch('x')}},
        Case{"DcsSplitAndLong",
             {"\x1bP", "q#0;2;0;0;0" + std::string(300, '~'), "\x1b", "\\x"},
             {Ch('x')}},
        Case{"ApcPmSos",
             {"\x1b_Gi=1;OK\x1b\\a\x1b^note\x1b\\b\x1bXsos\x07"
              "c"},
             {Ch('a'), Ch('b'), Ch('c')}},
        Case{"DcsCutShortByASequence", {"\x1bPtext\x1b[D"}, {Ext(key::LEFT)}},
        Case{"AltShiftPAloneAfterTimeout", {"\x1bP"}, {Ext(25)}, true},
        Case{"AltShiftXAloneAfterTimeout", {"\x1bX"}, {Ext(45)}, true},
        Case{"EscCaretAloneAfterTimeout", {"\x1b^"}, {Ch(27), Ch('^')}, true},
        // The 8-bit introducers: a byte of its own where bytes are 8-bit, a byte that is no
        // UTF-8 or the character U+0080..U+009F in UTF-8.
        Case{.name = "C1CsiInEightBits",
             .chunks = {"\x9b"
                        "A\x9b"
                        "1;5D\x9b"
                        "31mx"},
             .expected = {Ext(key::UP), Ext(115), Ch('x')},
             .utf8 = false},
        Case{.name = "C1StringsInEightBits",
             .chunks = {"\x9d"
                        "0;t\x9c"
                        "a\x90"
                        "q\x9c"
                        "b\x9f"
                        "G\x1b\\c\x8f"
                        "P"},
             .expected = {Ch('a'), Ch('b'), Ch('c'), Ext(F1)},
             .utf8 = false},
        Case{"C1CsiByteInUtf8",
             {"\x9b"
              "A\x9b"
              "200~x"},
             {Ext(key::UP), Ch('x')}},
        Case{"C1CharactersInUtf8",
             {"\xc2\x9b"
              "Ay\xc2\x9d"
              "0;t\xc2\x9c"
              "a\xc2",
              "\x90"
              "q\xc2",
              "\x9c"
              "b"},
             {Ext(key::UP), Ch('y'), Ch('a'), Ch('b')}},
        Case{"LoneC1IntroducerIsNoKey", {"a\x9b"}, {Ch('a')}, true},
        Case{.name = "LoneC1IntroducerIsNoKeyInEightBits",
             .chunks = {"a\x9b"},
             .expected = {Ch('a')},
             .expire = true,
             .utf8 = false},
        // UTF-8 whose bytes fall in the C1 range is text, inside a string too.
        Case{"Utf8WithC1RangeBytesIsText", {"\xc2\xa3\xc3\x9c"}, {Ch(0x9c), Ch(0x9a)}},
        Case{"Utf8WithC1RangeBytesInsideAString",
             {"\x1b]0;\xc4\x9c\xc2\xa3\xe2\x9c\x9c\x07x"},
             {Ch('x')}},
        Case{"X10MouseReport", {"\x1b[M !!\x1b[M\xff\x1b\x7fx"}, {Ch('x')}},
        Case{"X10MouseReportSplit", {"\x1b[M", " ", "!!", "x"}, {Ch('x')}},
        Case{"X10MouseReportUnfinishedAtTimeout", {"\x1b[M a"}, {}, true}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Expire is not called here, so all keystrokes have to come from Feed. A decoder that waited after
// a finished sequence or character would delay ordinary typing.
TEST(KeyDecoder, CompleteInputIsNotHeldBack) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b[Ax\xc3\xa9", 0, out);
  EXPECT_FALSE(decoder.pending());
  // Six bytes make three keystrokes: three for the up arrow, one for x and two for the accented
  // letter.
  EXPECT_EQ(out.size(), 3u);
}

// A single Esc can be the key itself or the start of a sequence, and only time tells them apart.
// The test walks up to the deadline and checks both sides of it.
TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b", 1000, out);
  // Stops the test if nothing is held, because the checks below all rest on a waiting Esc.
  ASSERT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.deadline(), 1000 + KeyDecoder::ESCAPE_TIMEOUT_MS);
  // One millisecond early, Expire must change nothing: no key comes out and the Esc stays held.
  decoder.Expire(1000 + KeyDecoder::ESCAPE_TIMEOUT_MS - 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.pending());
  // The deadline itself counts as expired, so a caller that wakes exactly then gets the key at
  // once.
  decoder.Expire(1000 + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  EXPECT_EQ(Drain(out), std::vector{Ch(27)});
  EXPECT_FALSE(decoder.pending());
}

// At one millisecond before the deadline the Esc is still held and joins the letter: the two bytes
// give the one scan code 30 instead of two characters.
TEST(KeyDecoder, LetterJustBeforeTheTimeoutMakesAlt) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b", 1000, out);
  decoder.Feed("a", 1000 + KeyDecoder::ESCAPE_TIMEOUT_MS - 1, out);
  EXPECT_EQ(Drain(out), std::vector{Ext(30)});
}

// Feed has to check the clock before it takes in new bytes. At exactly the deadline it first gives
// up the held Esc as a key and then reads the letter by itself, without a call to Expire.
TEST(KeyDecoder, LetterAtTheTimeoutFollowsALoneEsc) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b", 1000, out);
  decoder.Feed("a", 1000 + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  // The extra parentheses are needed: the comma inside the braces would otherwise split the
  // macro's arguments. Lists of one element do without them.
  EXPECT_EQ(Drain(out), (std::vector{Ch(27), Ch('a')}));
}

// A new byte restarts the wait, so a sequence may take longer in all than one timeout as long as
// no single gap does.
TEST(KeyDecoder, TimeoutCountsFromTheLastByte) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b", 0, out);
  decoder.Feed("[", 20, out);
  // The Esc came at 0, yet the deadline is counted from 20, when the bracket arrived.
  EXPECT_EQ(decoder.deadline(), 20 + KeyDecoder::ESCAPE_TIMEOUT_MS);
  decoder.Expire(20 + KeyDecoder::ESCAPE_TIMEOUT_MS - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.Expire(20 + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  // An unfinished sequence is not lost: its bytes come out as the characters they would be if
  // typed one by one.
  EXPECT_EQ(Drain(out), (std::vector{Ch(27), Ch('[')}));
}

// A slow link: each byte of a sequence comes gap_ms after the one before.
struct SlowLink {
  const char* name;
  std::string bytes;
  // Measured between neighbouring bytes, not over the whole sequence.
  int gap_ms;
  std::vector<Keystroke> expected;
};

void PrintTo(const SlowLink& c, std::ostream* os) { *os << c.name; }

class SlowLinkTest : public testing::TestWithParam<SlowLink> {};

// Gives each byte its own Feed call and arrival time, then expires whatever is left, so a row
// shows either one whole key or the pieces into which the gaps broke it.
TEST_P(SlowLinkTest, KeepsSequencesWhoseBytesComeWithinTheHoldBack) {
  const SlowLink& c = GetParam();
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  long long now = 1000;
  for (char b : c.bytes) {
    decoder.Feed(std::string(1, b), now, out);
    now += c.gap_ms;
  }
  // The loop has already moved now one gap past the last byte, so this is beyond any deadline
  // still open.
  decoder.Expire(now + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  EXPECT_EQ(Drain(out), c.expected);
}

// The longest gap that keeps a sequence together is HOLD - 1, because a byte that comes exactly
// HOLD after the last one finds the deadline reached.
constexpr int HOLD = KeyDecoder::ESCAPE_TIMEOUT_MS;

// Ctrl-Left has six bytes and so five gaps of HOLD - 1, far more than one timeout in all, yet it
// stays one key. At a gap of HOLD, the Esc expires just as the bracket comes, which leaves the
// bracket and the D as plain characters.
INSTANTIATE_TEST_SUITE_P(
    Gaps, SlowLinkTest,
    testing::Values(SlowLink{"LeftArrowAByteEvery30Ms", "\x1b[D", 30, {Ext(key::LEFT)}},
                    SlowLink{"CtrlLeftJustWithinTheHoldBack", "\x1b[1;5D", HOLD - 1, {Ext(115)}},
                    SlowLink{"Utf8JustWithinTheHoldBack", "\xc3\xa9", HOLD - 1, {Ch(130)}},
                    SlowLink{
                        "LeftArrowPastTheHoldBack", "\x1b[D", HOLD, {Ch(27), Ch('['), Ch('D')}},
                    SlowLink{"OscSwallowedAByteEvery30Ms", "\x1b]0;t\x07x", 30, {Ch('x')}},
                    SlowLink{"DcsSwallowedAByteEvery30Ms", "\x1bP+q544e\x1b\\x", 30, {Ch('x')}}),
    [](const testing::TestParamInfo<SlowLink>& info) { return info.param.name; });

TEST(KeyDecoder, ASwallowedSequenceEndsAtTheTimeout) {
  // An OSC that never ends swallows what comes within the hold-back, and no more.
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b]0;title", 0, out);
  // Still inside the string, so the letter is swallowed, and it moves the end of the string to
  // HOLD - 1 + HOLD.
  decoder.Feed("a", HOLD - 1, out);
  // Nothing in a swallowed string can turn into a key, so there is nothing a caller would have to
  // wait for, although the string is still open.
  EXPECT_FALSE(decoder.pending());
  // This is exactly the moved end, 2 * HOLD - 1, so the string is over before the letter is read
  // and the letter is a key.
  decoder.Feed("b", 2 * HOLD - 1, out);
  EXPECT_EQ(Drain(out), std::vector{Ch('b')});
}

TEST(KeyDecoder, BytesLeftAfterADeliveredKeyWaitAFreshTimeout) {
  KeyDecoder decoder;
  std::deque<Keystroke> out;
  decoder.Feed("\x1b", 0, out);
  decoder.Feed("\x1b", 20, out);  // the first Esc is delivered, the second waits from 20
  EXPECT_EQ(Drain(out), std::vector{Ch(27)});
  // If the wait still counted from the first Esc at 0, the second one would already have come out
  // by now.
  decoder.Expire(20 + KeyDecoder::ESCAPE_TIMEOUT_MS - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.Expire(20 + KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  EXPECT_EQ(Drain(out), std::vector{Ch(27)});
}

// The second constructor argument maps byte sequences to scan codes, which take part beside the
// built-in ones. The test covers a full match, a match split over two calls and an entry that has
// no effect.
TEST(KeyDecoder, TerminalSequencesTakePart) {
  KeyDecoder decoder(true, {{"\x1b[Z", 15}, {"\x1b[[[Q", 200}, {"\x7f", key::DELETE}});
  std::deque<Keystroke> out;
  decoder.Feed("\x1b[Z", 0, out);
  // The built-in sequences after ESC [[ go on with a letter, so it is the entry ending in Q that
  // makes a third bracket worth waiting for.
  decoder.Feed("\x1b[[[", 1, out);  // a prefix of the terminal's own sequence is held
  EXPECT_TRUE(decoder.pending());
  decoder.Feed("Q\x7f", 2, out);  // a one-byte sequence cannot take Backspace's byte
  EXPECT_EQ(Drain(out), (std::vector{Ext(15), Ext(200), Ch(8)}));
}

// Without the entry these bytes mean HOME, as the table's HomeVariants row shows. The same bytes
// in the terminal's list must replace that meaning, not add a second key.
TEST(KeyDecoder, TerminalSequenceWinsOverBuiltIn) {
  KeyDecoder decoder(true, {{"\x1b[1~", key::INSERT}});
  std::deque<Keystroke> out;
  decoder.Feed("\x1b[1~", 0, out);
  EXPECT_EQ(Drain(out), std::vector{Ext(key::INSERT)});
}

}  // namespace
}  // namespace console
