// Turns the bytes a terminal sends for keys into keystrokes: escape sequences of arrow,
// editing and function keys and Alt+letter into extended keys, Backspace (DEL or ^H) into
// code 8, and UTF-8 characters into their CP437 code when the terminal speaks UTF-8.
// Sequences that are no key (reports, mouse events, overlong CSI, the strings OSC, DCS,
// SOS, PM and APC, in their 7-bit and 8-bit forms) are swallowed whole. Pure: the caller supplies
// the time, so a lone Esc is told from a sequence by a timeout.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys/keystroke.h"

namespace console {

class KeyDecoder {
 public:
  // How long an Esc (or an unfinished sequence or UTF-8 character) waits for the next
  // byte, counted from the last byte received: over a slow link each byte of a sequence
  // may come this long after the one before, and an Esc typed alone is still taken
  // sooner than a user would notice.
  static constexpr int ESCAPE_TIMEOUT_MS = 100;

  // extra: sequences the terminal's own description adds (byte string, scan code).
  explicit KeyDecoder(bool utf8 = true,
                      std::vector<std::pair<std::string, std::uint8_t>> extra = {});

  // Decodes what can be decoded; bytes that may begin a longer sequence are held back.
  void Feed(std::string_view bytes, long long now_ms, std::deque<Keystroke>& out);
  // Delivers held-back bytes as plain keys once ESCAPE_TIMEOUT_MS have passed since the
  // last byte came; a sequence being swallowed ends then too.
  void Expire(long long now_ms, std::deque<Keystroke>& out);
  // True while bytes are held back; the caller should call Expire after the timeout.
  bool pending() const { return !held_.empty(); }
  // When the held-back bytes expire (valid while pending()).
  long long deadline() const { return last_byte_ms_ + ESCAPE_TIMEOUT_MS; }

 private:
  // A sequence being swallowed past what is held: its bytes are dropped as they come.
  enum class Swallowing { NOTHING, CONTROL_SEQUENCE, CONTROL_STRING };

  // What one step of the decoding did with the bytes at the front of what is held: used
  // so many of them, or waits for more (which flush never does).
  struct Step {
    std::size_t used = 0;
    bool wait = false;
  };
  static constexpr Step WAIT{0, true};

  // Decodes held_ from its start, one step per key or sequence; flush: no more bytes will
  // come before the timeout, so nothing waits.
  void Decode(std::deque<Keystroke>& out, bool flush);
  // An 8-bit introducer of length bytes at held_[at], rewritten in place as its 7-bit form.
  Step SevenBitForm(std::size_t at, std::size_t length, bool flush);
  // rest starts with ESC: a key of the table or a modified one, Alt with a letter, a lone
  // Esc, or a sequence that is no key, swallowed.
  Step DecodeEscape(std::string_view rest, bool flush, std::deque<Keystroke>& out);
  // The next three: nullopt when rest is not of their kind.
  std::optional<Step> DecodeTableSequence(std::string_view rest, bool flush,
                                          std::deque<Keystroke>& out) const;
  // An X10 mouse report, or the start of a control string (then swallowed as it comes).
  std::optional<Step> SwallowReportOrString(std::string_view rest, bool flush);
  // A CSI or SS3 sequence: the key of its plain form with the modifier applied.
  std::optional<Step> DecodeControlSequence(std::string_view rest, bool flush,
                                            std::deque<Keystroke>& out);
  // A UTF-8 character as its CP437 code; dropped when CP437 has none or it is malformed.
  Step DecodeUtf8(std::string_view rest, bool flush, std::deque<Keystroke>& out) const;
  static void DecodeByte(unsigned char b, std::deque<Keystroke>& out);
  // Drops the bytes of the sequence being swallowed from held_[i]; false when the rest
  // must wait for more bytes.
  bool Swallow(std::size_t& i, bool flush);
  // How many bytes at the start of rest make an 8-bit introducer: the byte itself, or in
  // UTF-8 its two-byte character (a lone byte of that range is no UTF-8 anyway); 0 for
  // none. The second byte of the character may still be to come: then 0 too.
  std::size_t C1IntroducerLength(std::string_view rest) const;
  // The key of a CSI or SS3 sequence with an xterm modifier, found by its plain form.
  std::optional<std::uint8_t> ModifiedKey(char introducer, std::string_view params,
                                          char final_byte) const;

  bool utf8_;
  std::vector<std::pair<std::string, std::uint8_t>> sequences_;
  std::string held_;
  long long last_byte_ms_ = 0;
  Swallowing swallowing_ = Swallowing::NOTHING;
};

}  // namespace console
