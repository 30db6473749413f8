/*
 * Carries words between UTF-8 and CP437 and renders raw bytes as message text. Towards CP437, text
 * is brought to composed form, decoded into code points and mapped to one byte per code point; the
 * way back replaces each byte by its glyph. The message text is made separately, straight from the
 * bytes, so input that is not UTF-8 can still be shown. The functions keep no state between calls.
 */
#include "dialogue/word_encoding.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "console/screen/cp437.h"

namespace dialogue {
namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

using Mapped = std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)>;

}  // namespace

std::optional<std::u32string> CodePoints(std::string_view utf8) {
  std::u32string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) return std::nullopt;
    out.push_back(static_cast<char32_t>(cp));
    p += n;
    left -= n;
  }
  return out;
}

WordEncoding Cp437FromUtf8(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  // Plain ASCII is its own NFC; most words asked for are, and they skip the copy.
  std::string_view normal = utf8;
  // Declared out here because normal may point into this buffer until CodePoints has read it;
  // utf8proc_map allocates with malloc, hence std::free.
  Mapped mapped(nullptr, &std::free);
  if (!IsAscii(utf8)) {
    utf8proc_uint8_t* out = nullptr;
    // Composing lets an accented letter written in two parts through: e and U+0301 become U+00E9,
    // which is 0x82 in CP437, whereas a lone U+0301 has no byte there.
    const utf8proc_ssize_t size =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                     static_cast<utf8proc_ssize_t>(utf8.size()), &out,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    mapped.reset(out);
    if (size == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
    if (size < 0) return WordEncoding::INVALID_UTF8;
    normal = std::string_view(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
  }
  const std::optional<std::u32string> code_points = CodePoints(normal);
  if (!code_points) return WordEncoding::INVALID_UTF8;
  for (const char32_t cp : *code_points) {
    const auto byte = console::Cp437FromCodePoint(cp);
    // cp437 then still holds the bytes converted before this one, so it is a whole word only when
    // CP437 is returned.
    if (!byte) return WordEncoding::NOT_IN_CP437;
    cp437.push_back(static_cast<char>(*byte));
  }
  return WordEncoding::CP437;
}

void AppendUtf8FromCp437(std::string& out, std::string_view cp437) {
  for (unsigned char b : cp437) {
    if (b < 0x80 && b >= 0x20 && b != 0x7F) {
      out.push_back(static_cast<char>(b));
    } else if (b == 0xFF) {
      // 0xFF is CP437's no-break space; as U+00A0 it stays distinct from the blank 0x20.
      out += "\u00A0";
    } else {
      out += console::Cp437Glyph(b);
    }
  }
}

void AppendPrintable(std::string& out, std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(bytes.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &cp);
    const bool control = length > 0 && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F));
    if (length > 0 && !control) {
      // Doubled so that a backslash followed by an n in the input differs from a real LF, shown as
      // \n.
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
      // U+0085, a control of two bytes, comes out as \xc2\x85.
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

}  // namespace dialogue
