/*
 * Walks a text one UTF-8 character at a time and appends the character, its reference or U+FFFD;
 * query strings are encoded byte by byte instead. AppendHtml adds to what out already holds, so
 * that a page can grow in one string. Html is the same work on a string of its own.
 */
#include "server/html_text.h"

#include <optional>

#include "encoding/utf8.h"

namespace server {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// C0 and C1 controls and DEL, but tab and line feed, which HTML takes as blanks.
bool IsControl(char32_t code) {
  return (code < 0x20 && code != '\t' && code != '\n') || (code >= 0x7F && code < 0xA0);
}

}  // namespace

void AppendHtml(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::optional<encoding::LeadingCharacter> c = encoding::FirstCharacter(text);
    if (!c || IsControl(c->code)) {
      out += REPLACEMENT;
      // A byte that starts no valid character is skipped alone, so that decoding resumes at the
      // next one: a, FF, b gives a, U+FFFD, b. A control goes by its full size.
      text.remove_prefix(c ? c->size : 1);
      continue;
    }
    switch (c->code) {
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
        out.append(text.substr(0, c->size));
    }
    text.remove_prefix(c->size);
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
      // A plain char may be negative, and so would be the index into HEX. As unsigned, 0xE9 gives
      // digits 14 and 9: %E9.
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
    // Empty only before the first pair, since each pair adds at least its equals sign.
    if (!out.empty()) out += '&';
    encode(name);
    out += '=';
    encode(value);
  }
  return out;
}

}  // namespace server
