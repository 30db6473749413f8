// A KeyInput that hands out prepared byte chunks at set times on a clock of its own, so
// keyboard tests run without a terminal and without waiting.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/keys/keyboard.h"

namespace console {

class ScriptedKeyInput : public KeyInput {
 public:
  struct Chunk {
    long long at_ms;
    std::string bytes;
    std::function<void()> check = nullptr;
  };

  explicit ScriptedKeyInput(std::vector<Chunk> script = {})
      : script_(script.begin(), script.end()) {}

  void Arrive(long long at_ms, std::string bytes) { script_.push_back({at_ms, std::move(bytes)}); }
  // Runs check when the reader next waits without a time limit, i.e. once every key that
  // arrived before has been decoded, taken and acted on.
  void Check(std::function<void()> check) { script_.push_back({0, "", std::move(check)}); }

  // Waits on the clock as a terminal would: a chunk due within the timeout is handed out
  // when it arrives, otherwise the whole timeout passes.
  void Read(std::string& out, int timeout_ms) override {
    timeouts_.push_back(timeout_ms);
    if (script_.empty()) {
      if (timeout_ms < 0) throw std::logic_error("Read would block forever: script exhausted");
      now_ += timeout_ms;
      return;
    }
    const Chunk& next = script_.front();
    if (timeout_ms >= 0 && (next.check || next.at_ms > now_ + timeout_ms)) {
      now_ += timeout_ms;
      return;
    }
    if (next.at_ms > now_) now_ = next.at_ms;
    out += next.bytes;
    const std::function<void()> check = next.check;
    script_.pop_front();
    if (check) check();
  }

  long long NowMs() override { return now_; }

  const std::vector<int>& timeouts() const { return timeouts_; }
  bool exhausted() const { return script_.empty(); }

 private:
  std::deque<Chunk> script_;
  std::vector<int> timeouts_;
  long long now_ = 0;
};

}  // namespace console
