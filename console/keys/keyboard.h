// Keyboard input: the type-ahead queue over the host's key bytes, read one key and poll a
// key. Keys typed ahead wait in arrival order; nothing is ever dropped.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/keys/key_decoder.h"
#include "console/keys/keystroke.h"

namespace console {

// The host's source of key bytes (the terminal; a script in tests).
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Appends the bytes that arrive within timeout_ms (-1: wait until some arrive) to out.
  // Returns at once when bytes are already waiting. A lost terminal does not return.
  virtual void Read(std::string& out, int timeout_ms) = 0;
  // Milliseconds of a steady clock, for telling a lone Esc from an escape sequence.
  virtual long long NowMs() = 0;
};

class Keyboard {
 public:
  Keyboard(KeyInput& input, KeyDecoder decoder);

  // Blocks until a keystroke is available, then takes it.
  Keystroke Next();
  // Takes the oldest keystroke if one is waiting; gives the processor up for a moment
  // when none is, so that a loop over it does not spin.
  std::optional<Keystroke> Poll();

  // One-character text of the code; code 0 for an extended key (its scan code is dropped).
  std::string ReadOneKey();
  // "" when nothing is waiting; one character, or 0 and the scan code for an extended key.
  std::string PollKey();

 private:
  void Take(int timeout_ms);

  KeyInput& input_;
  KeyDecoder decoder_;
  std::deque<Keystroke> queue_;
};

}  // namespace console
