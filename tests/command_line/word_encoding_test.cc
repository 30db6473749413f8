// Words between the command line's UTF-8 and the dictionary's CP437: a word typed in any
// normal form finds its entry, what CP437 cannot hold is told from what is no UTF-8, and
// a dictionary byte printed can be asked for again.
#include "command_line/word_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace command_line {
namespace {

struct EncodingCase {
  const char* name;
  std::string utf8;
  WordEncoding result;
  std::string cp437;  // when the result is CP437
};

TEST(Cp437FromUtf8Test, NormalisesThenMapsEveryCharacter) {
  const EncodingCase cases[] = {
      {"ascii", "beau", WordEncoding::CP437, "beau"},
      {"composed", "\u00e9t\u00e9", WordEncoding::CP437, "\x82t\x82"},
      {"decomposed", "e\u0301te\u0301", WordEncoding::CP437, "\x82t\x82"},
      {"cedilla", "gar\u00e7on", WordEncoding::CP437, "gar\x87on"},
      {"empty", "", WordEncoding::CP437, ""},
      {"oe ligature", "c\u0153ur", WordEncoding::NOT_IN_CP437, ""},
      {"euro", "\u20ac", WordEncoding::NOT_IN_CP437, ""},
      {"stray byte", "b\xffo", WordEncoding::INVALID_UTF8, ""},
      {"cut sequence", "caf\xc3", WordEncoding::INVALID_UTF8, ""},
      {"overlong slash", "\xc0\xaf", WordEncoding::INVALID_UTF8, ""},
  };
  for (const EncodingCase& c : cases) {
    std::string cp437 = "left over";
    EXPECT_EQ(Cp437FromUtf8(c.utf8, cp437), c.result) << c.name;
    if (c.result == WordEncoding::CP437) {
      EXPECT_EQ(cp437, c.cp437) << c.name;
    }
  }
}

TEST(AppendUtf8FromCp437Test, GlyphsForControlBytesAndTheNoBreakSpaceForFF) {
  std::string out = ">";
  AppendUtf8FromCp437(out, std::string("b\x82\x01\x7f\xff", 5));
  EXPECT_EQ(out, ">b\u00e9\u263a\u2302\u00a0");
}

// A byte the full-screen program acts on as a control code (7 to 13, 27 to 31) is printed
// as its glyph, but that glyph asks for no word: typed, it would act there too.
TEST(AppendUtf8FromCp437Test, EveryOtherBytePrintedIsFoundAgain) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string utf8;
    AppendUtf8FromCp437(utf8, byte);
    std::string back;
    const bool control = (b >= 7 && b <= 13) || (b >= 27 && b <= 31);
    EXPECT_EQ(Cp437FromUtf8(utf8, back), control ? WordEncoding::NOT_IN_CP437 : WordEncoding::CP437)
        << b;
    if (!control) {
      EXPECT_EQ(back, byte) << b;
    }
  }
}

}  // namespace
}  // namespace command_line
