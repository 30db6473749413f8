// The key decoder: terminal key bytes to keystrokes. Known sequences come from a table
// (the terminal's own first, then the common xterm, VT and linux console variants);
// modifier forms are reduced to their plain sequence and then looked up, and every other
// well-formed CSI or SS3 sequence, however long, an X10 mouse report and an OSC string
// are swallowed so that no stray sequence types text.
#include "console/keys/key_decoder.h"

#include <algorithm>
#include <optional>

#include "encoding/cp437.h"

namespace console {
namespace {

constexpr char ESC = '\x1b';
// A CSI or SS3 sequence longer than this is not a key: it is not held back any further,
// and the rest of it is swallowed as it comes.
constexpr std::size_t LONGEST_SEQUENCE = 64;
// An X10 mouse report: ESC [ M and three bytes of any value (button, column, row).
constexpr std::string_view MOUSE_REPORT = "\x1b[M";
constexpr std::size_t MOUSE_REPORT_LENGTH = 6;
// What ends a control string (OSC, DCS, SOS, PM, APC): BEL or ST (ESC \, or the C1 ST:
// the byte 9Ch where bytes are 8-bit, U+009C in UTF-8); CAN and SUB cancel it.
constexpr unsigned char BEL = 0x07, CAN = 0x18, SUB = 0x1a, C1_ST = 0x9c;
// The lead byte of U+0080..U+00BF in UTF-8, the C1 controls among them.
constexpr unsigned char C1_UTF8_LEAD = 0xc2;

// What follows ESC to begin a string that runs to its ST: DCS, SOS, PM, APC (OSC, "]",
// is taken at once; these begin a string only when more bytes follow, since ESC P and
// ESC X alone are Alt with those letters).
bool BeginsControlString(unsigned char b) { return b == 'P' || b == 'X' || b == '^' || b == '_'; }

// The 8-bit forms of the introducers of sequences and strings (CSI, SS3, OSC, DCS, SOS,
// PM, APC); each stands for ESC and the byte 40h below it.
bool IsC1Introducer(unsigned char b) {
  return b == 0x9b || b == 0x8f || b == 0x9d || b == 0x90 || b == 0x98 || b == 0x9e || b == 0x9f;
}

struct Sequence {
  const char* bytes;
  std::uint8_t scan;
};

constexpr Sequence BUILT_IN[] = {
    {"\x1b[A", key::UP},       {"\x1bOA", key::UP},         {"\x1b[B", key::DOWN},
    {"\x1bOB", key::DOWN},     {"\x1b[C", key::RIGHT},      {"\x1bOC", key::RIGHT},
    {"\x1b[D", key::LEFT},     {"\x1bOD", key::LEFT},       {"\x1b[H", key::HOME},
    {"\x1bOH", key::HOME},     {"\x1b[1~", key::HOME},      {"\x1b[7~", key::HOME},
    {"\x1b[F", key::END},      {"\x1bOF", key::END},        {"\x1b[4~", key::END},
    {"\x1b[8~", key::END},     {"\x1b[2~", key::INSERT},    {"\x1b[3~", key::DELETE},
    {"\x1b[5~", key::PAGE_UP}, {"\x1b[6~", key::PAGE_DOWN}, {"\x1bOP", key::F1},
    {"\x1bOQ", key::F1 + 1},   {"\x1bOR", key::F1 + 2},     {"\x1bOS", key::F1 + 3},
    {"\x1b[11~", key::F1},     {"\x1b[12~", key::F1 + 1},   {"\x1b[13~", key::F1 + 2},
    {"\x1b[14~", key::F1 + 3}, {"\x1b[[A", key::F1},        {"\x1b[[B", key::F1 + 1},
    {"\x1b[[C", key::F1 + 2},  {"\x1b[[D", key::F1 + 3},    {"\x1b[[E", key::F1 + 4},
    {"\x1b[15~", key::F1 + 4}, {"\x1b[17~", key::F1 + 5},   {"\x1b[18~", key::F1 + 6},
    {"\x1b[19~", key::F1 + 7}, {"\x1b[20~", key::F1 + 8},   {"\x1b[21~", key::F1 + 9},
    {"\x1b[23~", key::F11},    {"\x1b[24~", key::F12},
};

// PC scan codes of Alt with the letters A to Z.
constexpr std::uint8_t ALT_LETTER[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// What a plain key becomes with Shift, Ctrl or Alt on a PC keyboard; 0 keeps the plain key.
struct ModifiedScan {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr ModifiedScan MODIFIED[] = {
    {key::UP, 0, 141, 152},      {key::DOWN, 0, 145, 160},      {key::LEFT, 0, 115, 155},
    {key::RIGHT, 0, 116, 157},   {key::HOME, 0, 119, 151},      {key::END, 0, 117, 159},
    {key::PAGE_UP, 0, 132, 153}, {key::PAGE_DOWN, 0, 118, 161}, {key::INSERT, 0, 146, 162},
    {key::DELETE, 0, 147, 163},  {key::F11, 135, 137, 139},     {key::F12, 136, 138, 140},
};

bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// xterm modifier parameter m: m - 1 holds Shift (1), Alt (2) and Ctrl (4).
std::uint8_t ApplyModifier(std::uint8_t scan, int m) {
  const int bits = std::max(m - 1, 0);
  const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
  if (scan >= key::F1 && scan < key::F1 + 10) {
    const int n = scan - key::F1;
    if (alt) return 104 + n;
    if (ctrl) return 94 + n;
    if (shift) return 84 + n;
    return scan;
  }
  for (const ModifiedScan& row : MODIFIED) {
    if (row.plain != scan) continue;
    std::uint8_t code = alt ? row.alt : ctrl ? row.ctrl : shift ? row.shift : 0;
    return code != 0 ? code : scan;
  }
  return scan;
}

// Length of the UTF-8 character that lead byte b begins; 0 when b cannot begin one.
int Utf8Length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Whether second may follow lead, ruling out overlong forms, surrogates and code points
// above U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
  if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
  if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
  return second >= 0x80 && second <= 0xBF;
}

// A CSI (ESC [) or SS3 (ESC O) sequence at the start of s.
struct ControlSequence {
  enum State { COMPLETE, INCOMPLETE, TOO_LONG, BROKEN } state = BROKEN;
  std::size_t length = 0;
  std::string_view params;
  char final_byte = 0;
};

ControlSequence ScanControlSequence(std::string_view s) {
  // s starts with ESC and an introducer ('[' or 'O').
  std::size_t i = 2;
  while (i < s.size() && i < LONGEST_SEQUENCE) {
    const unsigned char b = s[i];
    if (b >= 0x30 && b <= 0x3F) {
      ++i;
    } else if (b >= 0x20 && b <= 0x2F && s[1] == '[') {
      ++i;
    } else if (b >= 0x40 && b <= 0x7E) {
      return {ControlSequence::COMPLETE, i + 1, s.substr(2, i - 2), static_cast<char>(b)};
    } else {
      return {};
    }
  }
  ControlSequence cs;
  cs.state = i < LONGEST_SEQUENCE ? ControlSequence::INCOMPLETE : ControlSequence::TOO_LONG;
  return cs;
}

// A byte that may stand inside a CSI or SS3 sequence before its final byte.
bool ContinuesControlSequence(unsigned char b) { return b >= 0x20 && b <= 0x3f; }
bool EndsControlSequence(unsigned char b) { return b >= 0x40 && b <= 0x7e; }

// "1;5" -> {1, 5}; nullopt when params are not plain numbers.
std::optional<std::vector<int>> Numbers(std::string_view params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 1000);
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, std::vector<std::pair<std::string, std::uint8_t>> extra)
    : utf8_(utf8) {
  // The terminal's own sequences come first so that they win over a built-in variant.
  // Only sequences that start with Esc are taken: a single byte has its fixed meaning.
  for (auto& [bytes, scan] : extra) {
    if (bytes.size() >= 2 && bytes[0] == ESC) sequences_.emplace_back(std::move(bytes), scan);
  }
  for (const Sequence& s : BUILT_IN) sequences_.emplace_back(s.bytes, s.scan);
}

void KeyDecoder::Feed(std::string_view bytes, long long now_ms, std::deque<Keystroke>& out) {
  Expire(now_ms, out);  // what waited too long is not the start of these bytes
  if (bytes.empty()) return;
  last_byte_ms_ = now_ms;
  held_.append(bytes);
  Decode(out, false);
}

void KeyDecoder::Expire(long long now_ms, std::deque<Keystroke>& out) {
  if (now_ms < deadline()) return;
  if (pending()) Decode(out, true);
  swallowing_ = Swallowing::NOTHING;
}

bool KeyDecoder::Swallow(std::size_t& i, bool flush) {
  while (i < held_.size() && swallowing_ != Swallowing::NOTHING) {
    const unsigned char b = held_[i];
    if (swallowing_ == Swallowing::CONTROL_SEQUENCE) {
      // A byte that cannot stand in the sequence ends it and is decoded as itself.
      if (!ContinuesControlSequence(b)) swallowing_ = Swallowing::NOTHING;
      if (ContinuesControlSequence(b) || EndsControlSequence(b)) ++i;
      continue;
    }
    if (utf8_ && b == C1_UTF8_LEAD) {
      // U+009C is ST; any other character of that lead is part of the string.
      if (i + 1 == held_.size() && !flush) return false;
      if (i + 1 < held_.size() && static_cast<unsigned char>(held_[i + 1]) == C1_ST) {
        swallowing_ = Swallowing::NOTHING;
        ++i;
      }
      ++i;
      continue;
    }
    if (b == ESC) {
      // ESC \ is the string's end; ESC with anything else ends it and begins anew.
      if (i + 1 == held_.size() && !flush) return false;
      if (i + 1 == held_.size() || held_[i + 1] == '\\') {
        i += 2;
        i = std::min(i, held_.size());
      }
      swallowing_ = Swallowing::NOTHING;
      continue;
    }
    if (b == BEL || b == CAN || b == SUB || (b == C1_ST && !utf8_)) {
      swallowing_ = Swallowing::NOTHING;
    }
    ++i;
  }
  return true;
}

void KeyDecoder::Decode(std::deque<Keystroke>& out, bool flush) {
  std::size_t i = 0;
  auto character = [&out](unsigned char code) { out.push_back({code, 0}); };
  auto extended = [&out](std::uint8_t scan) { out.push_back({0, scan}); };

  while (i < held_.size()) {
    if (swallowing_ != Swallowing::NOTHING) {
      if (!Swallow(i, flush)) break;
      continue;
    }
    const std::string_view rest = std::string_view(held_).substr(i);
    const unsigned char b = rest[0];

    // An 8-bit introducer (a byte of its own, or in UTF-8 its character) is decoded as its
    // 7-bit form; alone, with nothing after it, it is no key.
    if (const std::size_t c1 = C1IntroducerLength(rest); c1 > 0) {
      if (rest.size() == c1) {
        if (!flush) break;
        i += c1;
        continue;
      }
      const char seven[] = {ESC, static_cast<char>(static_cast<unsigned char>(rest[c1 - 1]) - 0x40)};
      held_.replace(i, c1, seven, sizeof seven);
      continue;
    }

    if (b == ESC) {
      if (rest.size() == 1) {
        if (!flush) break;
        character(key::ESC);
        ++i;
        continue;
      }
      // The table: the longest sequence that rest starts with; wait while a longer one
      // may still come.
      std::size_t best = 0;
      std::uint8_t best_scan = 0;
      bool longer_possible = false;
      for (const auto& [bytes, scan] : sequences_) {
        if (rest.starts_with(bytes)) {
          if (bytes.size() > best) best = bytes.size(), best_scan = scan;
        } else if (bytes.size() > rest.size() && std::string_view(bytes).starts_with(rest)) {
          longer_possible = true;
        }
      }
      if (longer_possible && !flush) break;
      if (best > 0) {
        extended(best_scan);
        i += best;
        continue;
      }
      if (rest.starts_with(MOUSE_REPORT)) {
        // Its three bytes may be anything, so they are counted, not scanned.
        if (rest.size() < MOUSE_REPORT_LENGTH && !flush) break;
        i += std::min(rest.size(), MOUSE_REPORT_LENGTH);
        continue;
      }
      if (rest[1] == ']') {
        swallowing_ = Swallowing::CONTROL_STRING;
        i += 2;
        continue;
      }
      if (BeginsControlString(rest[1])) {
        if (rest.size() == 2 && !flush) break;
        if (rest.size() > 2) {
          swallowing_ = Swallowing::CONTROL_STRING;
          i += 2;
          continue;
        }
      }
      if (rest[1] == '[' || rest[1] == 'O') {
        const ControlSequence cs = ScanControlSequence(rest);
        if (cs.state == ControlSequence::INCOMPLETE && !flush) break;
        if (cs.state == ControlSequence::TOO_LONG) {
          swallowing_ = Swallowing::CONTROL_SEQUENCE;
          i += LONGEST_SEQUENCE;
          continue;
        }
        if (cs.state == ControlSequence::COMPLETE) {
          if (std::optional<std::uint8_t> scan = ModifiedKey(rest[1], cs.params, cs.final_byte)) {
            extended(*scan);
          }
          i += cs.length;
          continue;
        }
      }
      // Not a sequence: Esc with a letter is Alt and that letter; else a lone Esc.
      const unsigned char next = rest[1];
      if (IsLetter(next)) {
        extended(ALT_LETTER[(next | 0x20) - 'a']);
        i += 2;
      } else {
        character(key::ESC);
        ++i;
      }
      continue;
    }

    if (b >= 0x80 && utf8_) {
      const int length = Utf8Length(b);
      if (length == 0) {  // a stray continuation or invalid byte
        ++i;
        continue;
      }
      // Count the continuation bytes that fit; a byte that does not ends the character.
      int good = 1;
      while (good < length && good < static_cast<int>(rest.size())) {
        const unsigned char c = rest[good];
        if (good == 1 ? !SecondByteFits(b, c) : (c & 0xC0) != 0x80) break;
        ++good;
      }
      if (good < length) {
        if (good == static_cast<int>(rest.size()) && !flush) break;  // more may come
        i += good;  // malformed: dropped, decoding goes on at the byte that broke it
        continue;
      }
      char32_t cp = b & (0xFF >> (length + 1));
      for (int k = 1; k < length; ++k) cp = (cp << 6) | (rest[k] & 0x3F);
      if (std::optional<std::uint8_t> code = encoding::Cp437FromCodePoint(cp)) character(*code);
      i += length;
      continue;
    }

    if (b == 0x7F || b == 0x08) {
      character(key::BACKSPACE);
    } else if (b != 0) {
      character(b);
    }
    ++i;
  }
  held_.erase(0, i);
}

std::size_t KeyDecoder::C1IntroducerLength(std::string_view rest) const {
  const auto b = static_cast<unsigned char>(rest[0]);
  if (IsC1Introducer(b)) return 1;
  if (utf8_ && b == C1_UTF8_LEAD && rest.size() > 1 &&
      IsC1Introducer(static_cast<unsigned char>(rest[1]))) {
    return 2;
  }
  return 0;
}

std::optional<std::uint8_t> KeyDecoder::ModifiedKey(char introducer, std::string_view params,
                                                    char final_byte) const {
  const std::optional<std::vector<int>> n = Numbers(params);
  if (!n) return std::nullopt;
  std::string plain;
  int modifier = 1;
  if (final_byte == '~') {
    // ESC [ n ; m ~
    if (n->size() > 2) return std::nullopt;
    plain = "\x1b[" + std::to_string((*n)[0]) + "~";
    if (n->size() == 2) modifier = (*n)[1];
  } else if (introducer == '[') {
    // ESC [ 1 ; m X (and ESC [ X)
    if (params.empty()) {
      plain = std::string("\x1b[") + final_byte;
    } else if (n->size() == 2 && (*n)[0] == 1) {
      plain = std::string("\x1b[") + final_byte;
      modifier = (*n)[1];
    } else {
      return std::nullopt;
    }
  } else {
    // ESC O m X
    if (n->size() != 1) return std::nullopt;
    if (!params.empty()) modifier = (*n)[0];
    plain = std::string("\x1bO") + final_byte;
  }
  // F1 to F4 with modifiers come as CSI, their plain forms as SS3.
  const std::string alternate =
      std::string("\x1b") + (plain[1] == '[' ? 'O' : '[') + plain.substr(2);
  for (const std::string& candidate : {plain, alternate}) {
    for (const auto& [bytes, scan] : sequences_) {
      if (bytes == candidate) return ApplyModifier(scan, modifier);
    }
  }
  return std::nullopt;
}

}  // namespace console
