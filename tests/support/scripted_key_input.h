// A KeyInput that hands out prepared byte chunks at set times on a clock of its own, so
// that keyboard, line editor and whole-dialogue tests run without a terminal and without
// waiting. It can also keep the grid of a screen each time the program asks for key bytes.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/keys/keyboard.h"
#include "console/screen/grid.h"
#include "console/screen/screen.h"

namespace console {

// Thrown when the program waits without a time limit for more keys than the script has.
struct ScriptExhausted : std::logic_error {
  ScriptExhausted() : std::logic_error("the program waits for more keys than the script has") {}
};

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
  // Keeps screen's grid at every read from now on (see waits()).
  void Watch(const Screen& screen) { watched_ = &screen; }

  // Waits on the clock as a terminal would: a chunk due within the timeout is handed out
  // when it arrives, otherwise the whole timeout passes.
  void Read(std::string& out, int timeout_ms) override {
    timeouts_.push_back(timeout_ms);
    if (watched_ != nullptr) waits_.push_back(watched_->grid());
    if (script_.empty()) {
      if (timeout_ms < 0) throw ScriptExhausted();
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
  // The watched screen's grid each time the program asked for key bytes, in order.
  const std::vector<Grid>& waits() const { return waits_; }

 private:
  std::deque<Chunk> script_;
  std::vector<int> timeouts_;
  long long now_ = 0;
  const Screen* watched_ = nullptr;
  std::vector<Grid> waits_;
};

}  // namespace console
