// Keyboard input: the type-ahead queue over the host's key bytes, from which the next
// keystroke or one key's character is read. Keys typed ahead wait in arrival order;
// nothing is ever dropped.
#pragma once

#include <deque>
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

  // One-character text of the code; code 0 for an extended key (its scan code is dropped).
  std::string ReadOneKey();

 private:
  // Waits for key bytes (no longer than held-back bytes may wait) and decodes them.
  void Take();

  KeyInput& input_;
  KeyDecoder decoder_;
  std::deque<Keystroke> queue_;
};

}  // namespace console
