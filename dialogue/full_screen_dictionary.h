// The full-screen program's dictionary: as -d names it, checked before the screen is taken,
// or, without -d, the one of the current folder or else the installed one.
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

// The dictionary to read without -d when the current folder has none: the installed one.
// None when the file layer finds a dico.txt in the current folder (in any letter case, as
// the passes will open it), or when nothing is installed: DICTIONARY_NAME is read then, as
// it always was, and a missing one is reported when the lookup opens it.
std::optional<std::string> InstalledInstead();

// The line on standard error that says which dictionary is read, and that result files
// still go to the current folder, when it is the installed one; without a line end.
std::string InstalledNotice(std::string_view dictionary);

}  // namespace dialogue
