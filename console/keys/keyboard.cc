// The type-ahead queue: decoded keystrokes wait here in arrival order until the dialogue
// or the line editor takes them.
#include "console/keys/keyboard.h"

#include <utility>

namespace console {

Keyboard::Keyboard(KeyInput& input, KeyDecoder decoder)
    : input_(input), decoder_(std::move(decoder)) {}

void Keyboard::Take() {
  // Held-back bytes must not wait past their deadline for bytes that may never come.
  int timeout_ms = -1;
  if (decoder_.pending()) {
    const long long left = decoder_.deadline() - input_.NowMs();
    if (left <= 0) {
      decoder_.Expire(input_.NowMs(), queue_);
      return;
    }
    timeout_ms = static_cast<int>(left);
  }
  std::string bytes;
  input_.Read(bytes, timeout_ms);
  const long long now = input_.NowMs();
  decoder_.Feed(bytes, now, queue_);
  decoder_.Expire(now, queue_);
}

Keystroke Keyboard::Next() {
  while (queue_.empty()) Take();
  const Keystroke k = queue_.front();
  queue_.pop_front();
  return k;
}

std::string Keyboard::ReadOneKey() { return std::string(1, static_cast<char>(Next().code)); }

}  // namespace console
