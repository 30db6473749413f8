// The type-ahead queue: decoded keystrokes wait here in arrival order until read one key,
// poll a key or the line editor takes them.
#include "console/keys/keyboard.h"

#include <utility>

namespace console {
namespace {

// How long a poll with nothing waiting gives the processor up; short enough that a key
// ending a pause shows no delay.
constexpr int kPollWaitMs = 15;

}  // namespace

Keyboard::Keyboard(KeyInput& input, KeyDecoder decoder)
    : input_(input), decoder_(std::move(decoder)) {}

void Keyboard::Take(int timeout_ms) {
  // Held-back bytes must not wait past their deadline for bytes that may never come.
  if (decoder_.pending()) {
    const long long left = decoder_.deadline() - input_.NowMs();
    if (left <= 0) {
      decoder_.Expire(input_.NowMs(), queue_);
      return;
    }
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
  }
  std::string bytes;
  input_.Read(bytes, timeout_ms);
  const long long now = input_.NowMs();
  decoder_.Feed(bytes, now, queue_);
  decoder_.Expire(now, queue_);
}

Keystroke Keyboard::Next() {
  while (queue_.empty()) Take(-1);
  const Keystroke k = queue_.front();
  queue_.pop_front();
  return k;
}

std::optional<Keystroke> Keyboard::Poll() {
  if (queue_.empty()) Take(kPollWaitMs);
  if (queue_.empty()) return std::nullopt;
  const Keystroke k = queue_.front();
  queue_.pop_front();
  return k;
}

std::string Keyboard::ReadOneKey() { return std::string(1, static_cast<char>(Next().code)); }

std::string Keyboard::PollKey() {
  const std::optional<Keystroke> k = Poll();
  if (!k) return "";
  if (k->extended()) return std::string{'\0', static_cast<char>(k->scan)};
  return std::string(1, static_cast<char>(k->code));
}

}  // namespace console
