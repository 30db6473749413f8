/*
 * Turns UTF-8 into code points and back. Normalized has utf8proc map the text into a new UTF-8
 * buffer, then passes that through CodePoints, so both give the same kind of result. Malformed
 * input is reported as an empty optional, while running out of memory in the mapping is thrown.
 */
#include "encoding/utf8.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace encoding {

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

std::optional<std::u32string> Normalized(std::string_view utf8, NormalForm form) {
  int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE;
  // STRIPMARK is accepted by utf8proc only together with composing or decomposing, so it is added
  // to the base options and does not replace them.
  if (form == NormalForm::FOLDED) options |= UTF8PROC_STRIPMARK | UTF8PROC_CASEFOLD;
  if (form == NormalForm::CASELESS) options |= UTF8PROC_CASEFOLD;
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                             static_cast<utf8proc_ssize_t>(utf8.size()), &out,
                                             static_cast<utf8proc_option_t>(options));
  // Owns the buffer before the checks below, so that each way out frees it.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> held(out, &std::free);
  if (size == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
  if (size < 0) return std::nullopt;
  // The code points are copied out before held frees the bytes they are read from.
  return CodePoints(
      std::string_view(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size)));
}

std::optional<LeadingCharacter> FirstCharacter(std::string_view utf8) {
  utf8proc_int32_t cp = 0;
  const utf8proc_ssize_t n =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                       static_cast<utf8proc_ssize_t>(utf8.size()), &cp);
  if (n <= 0) return std::nullopt;
  return LeadingCharacter{static_cast<std::size_t>(n), static_cast<char32_t>(cp)};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC gives 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace encoding
