// Where the dictionary is found. The full-screen program reads DICTIONARY_NAME in the
// current directory, or FILE of -d, through the file layer (letter case ignored in the
// last component); it never reads the lexicon table. The command line opens names as they
// stand: FILE of -d, else the nearest of ./lexicon.tsv, ./dico.txt, the installed
// lexicon.tsv and the installed dico.txt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexicon {

inline constexpr std::string_view DICTIONARY_NAME = "dico.txt";
inline constexpr std::string_view LEXICON_NAME = "lexicon.tsv";

// The installed file of that name (DICTIONARY_NAME or LEXICON_NAME): in share/voxibar of
// the prefix the running program is installed under (found from the program's own path,
// right for any install prefix), else of the prefix it was built for. The first that
// exists; none when neither does.
std::optional<std::string> InstalledData(std::string_view name);
inline std::optional<std::string> InstalledDictionary() { return InstalledData(DICTIONARY_NAME); }

// The folder of the running program, from /proc, with its last '/'; empty when it cannot be
// read. Installed files are found from it, whatever the install prefix.
std::string RunningProgramFolder();

// The file of that name in the built-in prefix, for messages when none is found.
std::string BuiltInData(std::string_view name);
inline std::string BuiltInDictionary() { return BuiltInData(DICTIONARY_NAME); }

// The command line's dictionary without -d; none when there is none to read.
std::optional<std::string> DefaultDictionary();

}  // namespace lexicon
