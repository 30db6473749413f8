// The code page 437 tables: the glyph of every byte as UTF-8, its ASCII stand-in, and the
// reverse lookup from a typed code point to the byte it stands for.
#include "encoding/cp437.h"

#include <array>
#include <string_view>

namespace encoding {

namespace {

// 0x00 and 0xFF (a no-break space) are drawn as plain blanks, so nothing invisible or
// unusual reaches the terminal.
// clang-format off
constexpr std::array<std::string_view, 256> GLYPHS = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  // 00
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  // 10
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",  // 20
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",  // 30
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",  // 40
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 50
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  // 60
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",  // 70
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 80
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 90
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // A0
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // B0
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // C0
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // D0
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // E0
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",  // F0
};

// Sixteen stand-ins per row, in the order of the glyph table above.
constexpr std::string_view ASCII_STAND_INS =
    " oo*****#o#oo***"   // 00
    "><|!PS-|^v><L-^v"   // 10
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--?\?!<>"  // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "asGpSsutFOOd8fen"   // E0
    "=+><||/~o..vn2# ";  // F0
// clang-format on
static_assert(ASCII_STAND_INS.size() == 256);

// The code point of a glyph string of one UTF-8 character (the table holds nothing else).
constexpr char32_t DecodeGlyph(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  int extra = 0;
  char32_t cp = lead;
  if (lead >= 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  }
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return cp;
}

constexpr std::array<char32_t, 256> CODE_POINTS = [] {
  std::array<char32_t, 256> code_points{};
  for (int b = 0; b < 256; ++b) code_points[b] = DecodeGlyph(GLYPHS[b]);
  return code_points;
}();
static_assert(CODE_POINTS[0x01] == U'\u263A' && CODE_POINTS[0x82] == U'\u00E9' &&
              CODE_POINTS[0xFE] == U'\u25A0');

// Bytes a typed glyph must not turn into: the screen's control codes and the keys the line
// editor acts on (Backspace, Tab, Enter, Esc). Typing "♪" must not act as Enter.
constexpr bool ActsAsControl(int b) { return (b >= 7 && b <= 13) || (b >= 27 && b <= 31); }

// Other code points commonly used for the same Greek glyphs.
struct Alias {
  char32_t code_point;
  std::uint8_t byte;
};
constexpr std::array<Alias, 3> ALIASES = {{
    {U'\u03B2', 0xE1},  // β drawn as ß
    {U'\u03BC', 0xE6},  // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign for Omega
}};

}  // namespace

std::string_view Cp437Glyph(std::uint8_t b) { return GLYPHS[b]; }

char AsciiStandIn(std::uint8_t b) { return ASCII_STAND_INS[b]; }

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return static_cast<std::uint8_t>(cp);
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return std::nullopt;
  if (cp == U'\u00A0') return 0xFF;  // the no-break space shown as a blank
  for (const Alias& alias : ALIASES) {
    if (alias.code_point == cp) return alias.byte;
  }
  for (int b = 1; b <= 0xFE; ++b) {
    if (CODE_POINTS[b] == cp && !ActsAsControl(b)) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

}  // namespace encoding
