// The glyph tables: what each byte looks like on the terminal, its ASCII stand-in, and which
// typed characters come back as bytes.
#include "encoding/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace encoding {
namespace {

// Strict decoding of exactly one UTF-8 character: its code point, or -1 for anything else
// (bad lead or continuation bytes, overlong forms, surrogates, trailing bytes).
long DecodeOne(std::string_view s) {
  // An empty view must leave here, since the lead byte is read next.
  if (s.empty()) return -1;
  const auto lead = static_cast<unsigned char>(s[0]);
  int length;
  long cp;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    // Continuation bytes 0x80 to 0xBF and leads from 0xF8 up match no pattern above.
    return -1;
  }
  // Rejects both a cut-off character and trailing bytes, and keeps the loop below from reading
  // past the end of the view.
  if (static_cast<int>(s.size()) != length) return -1;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[i]);
    if ((next & 0xC0) != 0x80) return -1;
    // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0x03 << 6 | 0x29 =
    // 0xE9, "é".
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // below 0x80, so it is rejected as overlong.
  constexpr long SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < SHORTEST[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

bool IsControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Bytes that act on the screen or in the line editor; a typed glyph never becomes one.
bool ActsAsControl(int b) { return (b >= 7 && b <= 13) || (b >= 27 && b <= 31); }

TEST(Cp437Glyph, SpotChecks) {
  const struct {
    std::uint8_t byte;
    std::string_view glyph;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x08, "◘"}, {0x0D, "♪"}, {0x15, "§"}, {0x1F, "▼"},
      {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0x8A, "è"},
      {0x9E, "₧"}, {0xA8, "¿"}, {0xB0, "░"}, {0xB3, "│"}, {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"},
      {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, " "},
  };
  // The braces widen the byte to int, which prints as a number; a uint8_t would print as a raw
  // character.
  for (const auto& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int{c.byte};
}

TEST(Cp437Glyph, EveryGlyphIsOnePrintableCharacter) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(b));
    const long cp = DecodeOne(glyph);
    // Fatal, because -1 is below 0x20 and would also be reported as a control character.
    ASSERT_NE(cp, -1) << "byte " << b;
    EXPECT_FALSE(IsControl(cp)) << "byte " << b << " gives U+" << std::hex << cp;
    // Stops at 0x7E because 0x7F shows a house glyph, not its ASCII meaning.
    if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(glyph, std::string(1, static_cast<char>(b)));
    }
  }
}

TEST(Cp437Glyph, OnlyTheBlanksShareAGlyph) {
  // The views compare by text, so two bytes with equal glyphs collide even if their strings are
  // stored apart.
  std::set<std::string_view> glyphs;
  for (int b = 1; b <= 0xFE; ++b) {
    EXPECT_TRUE(glyphs.insert(Cp437Glyph(static_cast<std::uint8_t>(b))).second) << "byte " << b;
  }
  EXPECT_EQ(Cp437Glyph(0x00), Cp437Glyph(0x20));
  EXPECT_EQ(Cp437Glyph(0xFF), Cp437Glyph(0x20));
}

TEST(Cp437FromCodePoint, EveryGlyphComesBackAsItsByte) {
  // 0x00 and 0xFF are left out: their glyph is the space, which comes back as 0x20.
  for (int b = 1; b <= 0xFE; ++b) {
    const long cp = DecodeOne(Cp437Glyph(static_cast<std::uint8_t>(b)));
    const auto back = Cp437FromCodePoint(static_cast<char32_t>(cp));
    // 0x0D shows a note, but typing that note must not yield Enter, so nothing comes back; 0x15 is
    // outside both ranges, so "§" does return it.
    if (ActsAsControl(b)) {
      EXPECT_EQ(back, std::nullopt) << "byte " << b;
    } else {
      // An empty optional equals no int, so a missing mapping fails here too.
      EXPECT_EQ(back, b) << "byte " << b;
    }
  }
}

TEST(Cp437FromCodePoint, OtherCodePoints) {
  const struct {
    char32_t cp;
    std::optional<std::uint8_t> byte;
  } cases[] = {
      {U' ', 0x20},
      {U'a', 0x61},
      {U'~', 0x7E},
      {U'\u00E9', 0x82},
      {U'\u00A0', 0xFF},
      {U'\u03B2', 0xE1},
      {U'\u03BC', 0xE6},
      {U'\u00A7', 0x15},
      {0x00, std::nullopt},
      {0x03, std::nullopt},
      {0x0D, std::nullopt},
      {0x1B, std::nullopt},
      {0x1F, std::nullopt},
      {0x7F, std::nullopt},
      {0x85, std::nullopt},
      {0x9F, std::nullopt},
      {U'\u4E2D', std::nullopt},
      {U'\uFFFD', std::nullopt},
      {U'\U0001F600', std::nullopt},
      {0x110000, std::nullopt},
  };
  // Several code points may share a byte: U+03B2, the Greek beta, gives 0xE1, whose own glyph is
  // "ß".
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromCodePoint(c.cp), c.byte) << "U+" << std::hex << static_cast<long>(c.cp);
  }
}

TEST(AsciiStandIn, IsPrintableForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char ch = AsciiStandIn(static_cast<std::uint8_t>(b));
    EXPECT_GE(ch, 0x20) << "byte " << b;
    EXPECT_LE(ch, 0x7E) << "byte " << b;
    if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(ch, b);
    }
  }
}

TEST(AsciiStandIn, SpotChecks) {
  const struct {
    std::uint8_t byte;
    char stand_in;
  } cases[] = {
      {0x00, ' '}, {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x85, 'a'}, {0x87, 'c'}, {0x88, 'e'},
      {0x8A, 'e'}, {0x8C, 'i'}, {0x90, 'E'}, {0x93, 'o'}, {0x97, 'u'}, {0xA4, 'n'}, {0xB0, '#'},
      {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xC5, '+'}, {0xC9, '+'}, {0xDB, '#'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiStandIn(c.byte), c.stand_in) << int{c.byte};
}

}  // namespace
}  // namespace encoding
