#include "server/html_text.h"

#include <algorithm>
#include <cstdint>

namespace server {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

struct Character {
  std::size_t size;  // 0 when text begins with no character
  std::uint32_t code;
};

// The UTF-8 character text begins with; none when it begins with a byte that starts no
// character, a sequence cut short, an overlong form, a surrogate or a code point past
// U+10FFFF.
Character FirstCharacter(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  if (first < 0x80) return {1, first};
  std::size_t size;
  std::uint32_t code;
  if ((first & 0xE0) == 0xC0) {
    size = 2;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    size = 3;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    size = 4;
    code = first & 0x07;
  } else {
    return {0, 0};
  }
  if (text.size() < size) return {0, 0};
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    code = code << 6 | (byte(i) & 0x3F);
  }
  static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < SMALLEST[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {0, 0};
  }
  return {size, code};
}

// C0 and C1 controls and DEL, but tab and line feed, which HTML takes as blanks.
bool IsControl(std::uint32_t code) {
  return (code < 0x20 && code != '\t' && code != '\n') || (code >= 0x7F && code < 0xA0);
}

}  // namespace

void AppendHtml(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const Character c = FirstCharacter(text);
    if (c.size == 0 || IsControl(c.code)) {
      out += REPLACEMENT;
      text.remove_prefix(std::max<std::size_t>(c.size, 1));
      continue;
    }
    switch (c.code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.append(text.substr(0, c.size));
    }
    text.remove_prefix(c.size);
  }
}

std::string Html(std::string_view text) {
  std::string out;
  AppendHtml(out, text);
  return out;
}

std::string QueryString(const std::vector<std::pair<std::string, std::string>>& parameters) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  const auto encode = [&out](std::string_view text) {
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~') {
        out += c;
      } else {
        out += '%';
        out += HEX[b >> 4];
        out += HEX[b & 15];
      }
    }
  };
  for (const auto& [name, value] : parameters) {
    if (!out.empty()) out += '&';
    encode(name);
    out += '=';
    encode(value);
  }
  return out;
}

}  // namespace server
