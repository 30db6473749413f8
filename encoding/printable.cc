/*
 * Renders arbitrary bytes as message text, decoding one UTF-8 character at a time. Each turn of
 * the loop copies a character, escapes a control or dumps one undecodable byte, then steps past
 * what it used, so decoding picks up again right after a bad byte.
 */
#include "encoding/printable.h"

#include <utf8proc.h>

namespace encoding {

void AppendPrintable(std::string& out, std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(bytes.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &cp);
    // cp is looked at only after a successful decode, as a failed one yields no character.
    const bool control = length > 0 && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F));
    if (length > 0 && !control) {
      if (cp == '\\') out.push_back('\\');
      out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
      p += length;
      left -= length;
      continue;
    }
    if (control && cp == '\t') {
      out += "\\t";
    } else if (control && cp == '\n') {
      out += "\\n";
    } else if (control && cp == '\r') {
      out += "\\r";
    } else if (control && cp == 0x1B) {
      out += "\\e";
    } else {
      // A control, or a byte that starts no UTF-8 character: each of its bytes in hex.
      const utf8proc_ssize_t shown = length > 0 ? length : 1;
      // A character cut short at the end, such as E2 82, takes two turns and shows as \xe2\x82.
      for (utf8proc_ssize_t i = 0; i < shown; ++i) {
        out += "\\x";
        out.push_back(HEX[p[i] >> 4]);
        out.push_back(HEX[p[i] & 0xF]);
      }
      p += shown;
      left -= shown;
      continue;
    }
    p += length;
    left -= length;
  }
}

std::string Printable(std::string_view bytes) {
  std::string out;
  AppendPrintable(out, bytes);
  return out;
}

}  // namespace encoding
