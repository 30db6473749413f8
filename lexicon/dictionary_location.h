// Where the dictionary is found. The full-screen program reads DICTIONARY_NAME in the
// current directory, or FILE of -d, through the file layer (letter case ignored in the
// last component). The command line opens names as they stand: FILE of -d, else
// ./dico.txt when there is one, else the installed dictionary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexicon {

inline constexpr std::string_view DICTIONARY_NAME = "dico.txt";

// The installed dictionary: share/voxibar/dico.txt of the prefix the running program is
// installed under (found from the program's own path, right for any install prefix), else
// of the prefix it was built for. The first that exists; none when neither does.
std::optional<std::string> InstalledDictionary();

// The dictionary the built-in prefix names, for messages when none is found.
std::string BuiltInDictionary();

// The command line's dictionary without -d; none when there is none to read.
std::optional<std::string> DefaultDictionary();

}  // namespace lexicon
