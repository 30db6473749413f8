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
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
// Scan codes of extended keys.
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace key

}  // namespace console
