// A keystroke as the program sees it: a character code 1..255, or an extended key (code 0)
// with its PC keyboard scan code.
#pragma once

#include <cstdint>

namespace console {

struct Keystroke {
  std::uint8_t code = 0;  // 0 means extended
  std::uint8_t scan = 0;  // scan code of an extended key, else 0
  bool extended() const { return code == 0; }
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

namespace key {
inline constexpr std::uint8_t BACKSPACE = 8;
inline constexpr std::uint8_t TAB = 9;
inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t ESC = 27;
// Scan codes of extended keys.
inline constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t HOME = 71;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t PAGE_UP = 73;
inline constexpr std::uint8_t LEFT = 75;
inline constexpr std::uint8_t RIGHT = 77;
inline constexpr std::uint8_t END = 79;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::uint8_t PAGE_DOWN = 81;
inline constexpr std::uint8_t INSERT = 82;
inline constexpr std::uint8_t DELETE = 83;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
}  // namespace key

}  // namespace console
