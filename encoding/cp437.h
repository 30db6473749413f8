// The PC character set (code page 437): how each byte of a cell is drawn on the host
// terminal, and which byte a typed Unicode character stands for. Control-range bytes have
// glyphs too (0x01 is a smiling face), so no byte ever reaches the terminal as a control.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace encoding {

// UTF-8 encoding of the CP437 glyph of byte b (a blank for 0x00 and 0xFF).
std::string_view Cp437Glyph(std::uint8_t b);
// A printable ASCII stand-in for byte b, for terminals whose locale is not UTF-8:
// the byte itself when printable ASCII, else an unaccented letter or punctuation sign.
char AsciiStandIn(std::uint8_t b);
// The byte whose CP437 glyph is code point cp, if any; printable ASCII maps to itself.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t cp);

}  // namespace encoding
