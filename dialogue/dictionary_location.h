// Which file each mode reads as its dictionary. The full-screen program reads "dico.txt"
// in the current directory, or FILE of -d, through the file layer (letter case ignored in
// the last component; FILE used whole, however long). The command-line mode opens names as they stand: FILE of -d, else
// ./dico.txt when there is one, else the installed dictionary.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

class Lexicon;

// The installed dictionary: share/voxibar/dico.txt of the prefix the running program is
// installed under (found from the program's own path, right for any install prefix), else
// of the prefix it was built for. The first that exists; none when neither does.
std::optional<std::string> InstalledDictionary();

// The dictionary the built-in prefix names, for messages when none is found.
std::string BuiltInDictionary();

// The command-line mode's dictionary without -d; none when there is none to read.
std::optional<std::string> DefaultDictionary();

// The lexicon of the command-line mode and the server: the file named (-d), else the
// default one. Throws DictionaryError when it cannot be read or there is none.
Lexicon LoadCommandLineDictionary(const std::optional<std::string>& named);

// The full-screen program's dictionary as -d names it: the name, whole however long, and
// its bytes when it is no regular file.
struct FullScreenDictionary {
  std::string name;
  std::optional<std::string> held;
};

// The most bytes of a pipe or device held as the full-screen program's dictionary: far
// more than its ENTRY_COUNT entries of at most 255 characters take.
inline constexpr std::size_t HELD_LIMIT = 64 << 20;

// Checks name before the screen is taken, for the full-screen program, and reads a file
// that is no regular file (a pipe, a FIFO, a character device) into memory once: a second
// read of it would find its bytes gone, and every pass of every search must read the
// same ones. A FIFO without a writer is waited for as the passes wait. The problem in
// words (starting with the name) when it cannot be read, is a folder or a device name,
// or holds more than HELD_LIMIT bytes.
std::optional<std::string> PrepareFullScreenDictionary(std::string_view name,
                                                       FullScreenDictionary& dictionary);

}  // namespace dialogue
