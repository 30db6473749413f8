// The key decoder on any terminal bytes arriving in any pieces at any times: extended keys
// carry only PC scan codes, held-back bytes always come out by their deadline, which lies
// within the Esc timeout, how the bytes were split into reads does not change the keys,
// no sequence is held back longer than the longest one a key can send, and sequences that
// are no key (control strings of every kind, a CSI of any length, 7-bit and 8-bit) type
// nothing, however split.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys/key_decoder.h"
#include "console/terminal/terminal_caps.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using console::KeyDecoder;
using console::Keystroke;
using Sequences = std::vector<std::pair<std::string, std::uint8_t>>;

// The scan codes of the PC keyboard's extended keys: Alt with letters, F1..F12 and their
// Shift, Ctrl and Alt forms, the editing and arrow keys with and without Ctrl and Alt.
const std::set<int>& KnownScanCodes() {
  static const std::set<int> known = [] {
    std::set<int> s;
    for (int c = 16; c <= 25; ++c) s.insert(c);    // Alt Q..P
    for (int c = 30; c <= 38; ++c) s.insert(c);    // Alt A..L
    for (int c = 44; c <= 50; ++c) s.insert(c);    // Alt Z..M
    for (int c = 59; c <= 68; ++c) s.insert(c);    // F1..F10
    for (int c = 71; c <= 73; ++c) s.insert(c);    // Home, Up, PgUp
    for (int c : {75, 77}) s.insert(c);            // Left, Right
    for (int c = 79; c <= 83; ++c) s.insert(c);    // End, Down, PgDn, Ins, Del
    for (int c = 84; c <= 113; ++c) s.insert(c);   // Shift, Ctrl, Alt F1..F10
    for (int c = 115; c <= 119; ++c) s.insert(c);  // Ctrl Left, Right, End, PgDn, Home
    for (int c = 132; c <= 141; ++c) s.insert(c);  // Ctrl PgUp, F11, F12 and forms, Ctrl Up
    for (int c : {145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163}) s.insert(c);
    return s;
  }();
  return known;
}

Sequences g_terminal_keys;

void CheckKeys(const std::deque<Keystroke>& keys) {
  for (const Keystroke& k : keys) {
    if (k.extended()) {
      FUZZ_CHECK(KnownScanCodes().count(k.scan) == 1, "extended key with a known scan code");
    } else {
      FUZZ_CHECK(k.scan == 0, "character key without scan code");
    }
  }
}

struct Piece {
  int gap_ms;
  std::string bytes;
};

// All pieces at one moment, then the wait for what is held back.
std::deque<Keystroke> AtOnce(const std::vector<Piece>& pieces, bool utf8, bool terminal_keys,
                             bool split) {
  KeyDecoder decoder(utf8, terminal_keys ? g_terminal_keys : Sequences{});
  std::deque<Keystroke> out;
  if (split) {
    for (const Piece& p : pieces) decoder.Feed(p.bytes, 0, out);
  } else {
    std::string all;
    for (const Piece& p : pieces) all += p.bytes;
    decoder.Feed(all, 0, out);
  }
  decoder.Expire(KeyDecoder::ESCAPE_TIMEOUT_MS, out);
  FUZZ_CHECK(!decoder.pending(), "nothing held back after the timeout");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  try {
    g_terminal_keys = console::LoadTerminalCaps("xterm-256color", -1).key_sequences;
  } catch (const console::TerminalSetupError&) {
    // Without a terminfo entry the built-in table alone is fuzzed.
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool utf8 = in.ConsumeBool();
  const bool terminal_keys = in.ConsumeBool();
  std::vector<Piece> pieces;
  while (in.remaining_bytes() > 0) {
    const int gap = in.ConsumeIntegralInRange(0, 2 * KeyDecoder::ESCAPE_TIMEOUT_MS);
    pieces.push_back({gap, in.ConsumeRandomLengthString(80)});
  }

  // As a terminal delivers them: pieces apart in time, with a look at the decoder between.
  {
    KeyDecoder decoder(utf8, terminal_keys ? g_terminal_keys : Sequences{});
    std::deque<Keystroke> out;
    long long now = 0;
    for (const Piece& p : pieces) {
      now += p.gap_ms;
      decoder.Feed(p.bytes, now, out);
      if (decoder.pending()) {
        FUZZ_CHECK(
            decoder.deadline() > now && decoder.deadline() <= now + KeyDecoder::ESCAPE_TIMEOUT_MS,
            "held-back bytes are due within the Esc timeout");
      }
    }
    if (decoder.pending()) decoder.Expire(decoder.deadline(), out);
    FUZZ_CHECK(!decoder.pending(), "held-back bytes come out at their deadline");
    CheckKeys(out);
  }

  // How the bytes were split into reads does not matter when they come together.
  const std::deque<Keystroke> whole = AtOnce(pieces, utf8, terminal_keys, false);
  CheckKeys(whole);
  FUZZ_CHECK(AtOnce(pieces, utf8, terminal_keys, true) == whole,
             "the same keys whatever the split into reads");

  // The input's bytes as the body of every kind of control string (OSC, DCS, SOS, PM,
  // APC) and of a CSI, each in its 7-bit and 8-bit forms, in the input's pieces.
  {
    std::string body;
    std::string parameters;
    for (const Piece& p : pieces) {
      for (unsigned char b : p.bytes) {
        if (b != 0x07 && b != 0x18 && b != 0x1a && b != 0x1b && b != 0x9c) body += b;
        parameters += static_cast<char>(0x30 + b % 0x10);
      }
    }
    std::vector<std::string> sequences;
    // The 8-bit introducer: its byte, or in UTF-8 its character.
    const auto eight_bit = [utf8](char seven) {
      const char c1 = static_cast<char>(seven + 0x40);
      return utf8 ? std::string("\xc2") + c1 : std::string(1, c1);
    };
    for (char introducer : {']', 'P', 'X', '^', '_'}) {
      sequences.push_back(std::string("\x1b") + introducer + body + '\x07');
      sequences.push_back(eight_bit(introducer) + body + "\x1b\\");
    }
    sequences.push_back("\x1b[" + parameters + 'm');
    sequences.push_back(eight_bit('[') + parameters + 'm');
    for (const std::string& sequence : sequences) {
      KeyDecoder decoder(utf8, terminal_keys ? g_terminal_keys : Sequences{});
      std::deque<Keystroke> out;
      std::size_t at = 0;
      for (const Piece& p : pieces) {
        const std::size_t n = std::min(p.bytes.size() + 1, sequence.size() - at);
        decoder.Feed(std::string_view(sequence).substr(at, n), 0, out);
        at += n;
      }
      decoder.Feed(std::string_view(sequence).substr(at), 0, out);
      decoder.Expire(KeyDecoder::ESCAPE_TIMEOUT_MS, out);
      FUZZ_CHECK(out.empty(), "a sequence that is no key types nothing");
    }
  }

  // '0' continues a control sequence as long as any can go on, and ends everything else:
  // after 64 of them nothing may still be waiting.
  {
    KeyDecoder decoder(utf8, terminal_keys ? g_terminal_keys : Sequences{});
    std::deque<Keystroke> out;
    for (const Piece& p : pieces) decoder.Feed(p.bytes, 0, out);
    decoder.Feed(std::string(64, '0'), 0, out);
    FUZZ_CHECK(!decoder.pending(), "held-back bytes are bounded");
  }
  return 0;
}
