// Which file each mode reads as its dictionary. The full-screen program reads "dico.txt"
// in the current directory, or FILE of -d, through the file layer (letter case ignored in
// the last component). The command-line mode opens names as they stand: FILE of -d, else
// ./dico.txt when there is one, else the installed dictionary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

// The installed dictionary: share/voxibar/dico.txt of the prefix the running program is
// installed under (found from the program's own path, right for any install prefix), else
// of the prefix it was built for. The first that exists; none when neither does.
std::optional<std::string> InstalledDictionary();

// The dictionary the built-in prefix names, for messages when none is found.
std::string BuiltInDictionary();

// The command-line mode's dictionary without -d; none when there is none to read.
std::optional<std::string> DefaultDictionary();

// Why the full-screen program could not read name as its dictionary (the message starts
// with the name), checked before the screen is taken; none when it can be opened.
std::optional<std::string> FullScreenDictionaryProblem(std::string_view name);

}  // namespace dialogue
