// The words the command-line mode takes from outside (standard input's lines, arguments)
// and the text it prints from them, on any bytes fetched in pieces of any size: the lines
// are the LF-separated pieces without a CR before the LF, empty ones left out, one longer
// than a word cut to WORD_LIMIT + 1 bytes, whatever the pieces; a word turned into CP437
// comes back from the printed UTF-8 as the same bytes; printed text and messages are
// valid UTF-8 without a control character.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "input/item_reader.h"
#include "command_line/word_encoding.h"
#include "command_line/word_lines.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/string_source.h"

namespace {

using e2e::StringSource;

// Valid UTF-8 (shortest forms, no surrogates) and no C0, DEL or C1 control.
bool SafeText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t n = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (n == 0 || i + n > text.size()) return false;
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < LEAST[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(1, 70000);
  const std::string stream = in.ConsumeRemainingBytesAsString();

  std::vector<std::string> expected;
  for (std::size_t at = 0; at <= stream.size();) {
    std::size_t lf = stream.find('\n', at);
    if (lf == std::string::npos) lf = stream.size();
    std::string line = stream.substr(at, lf - at);
    if (line.size() > dialogue::WORD_LIMIT + 1) {
      line.resize(dialogue::WORD_LIMIT + 1);
    } else if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty()) expected.push_back(line);
    at = lf + 1;
  }
  StringSource source(stream, piece);
  dialogue::WordLines lines(source);
  std::vector<std::string> words;
  for (std::string word; lines.Next(word);) words.push_back(word);
  FUZZ_CHECK(words == expected,
             "the lines are the LF-separated pieces, long ones cut, whatever the pieces");

  std::string cp437, again, printed, message;
  for (const std::string& word : words) {
    message.clear();
    dialogue::AppendPrintable(message, word);
    FUZZ_CHECK(SafeText(message), "a word in a message is safe text");
    if (dialogue::Cp437FromUtf8(word, cp437) != dialogue::WordEncoding::CP437) continue;
    printed.clear();
    dialogue::AppendUtf8FromCp437(printed, cp437);
    FUZZ_CHECK(SafeText(printed), "a printed written form is safe text");
    FUZZ_CHECK(
        dialogue::Cp437FromUtf8(printed, again) == dialogue::WordEncoding::CP437 && again == cp437,
        "a printed written form is asked for again as the same bytes");
  }
  return 0;
}
