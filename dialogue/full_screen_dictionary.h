// The full-screen program's dictionary as -d names it, checked before the screen is taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

// The name, whole however long, and the file's bytes when it is no regular file.
struct FullScreenDictionary {
  std::string name;
  std::optional<std::string> held;
};

// The most bytes of a pipe or device held as the dictionary: far more than its
// ENTRY_COUNT entries of at most 255 characters take.
inline constexpr std::size_t HELD_LIMIT = 64 << 20;

// Checks name, and reads a file that is no regular file (a pipe, a FIFO, a character
// device) into memory once: a second read of it would find its bytes gone, and every pass
// of every search must read the same ones. A FIFO without a writer is waited for as the
// passes wait. The problem in words (starting with the name) when it cannot be read, is a
// folder or a device name, or holds more than HELD_LIMIT bytes.
std::optional<std::string> PrepareFullScreenDictionary(std::string_view name,
                                                       FullScreenDictionary& dictionary);

}  // namespace dialogue
