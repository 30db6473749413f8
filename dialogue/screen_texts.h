// Every text the dialogue shows, exactly as the user must see it.
#pragma once

#include <string_view>

namespace dialogue::text {

inline constexpr std::string_view kTitle = "Tobrin GALMONTE - May 2006 - VOXIBAR";
inline constexpr std::string_view kPurpose =
    "This program will find words which differ from a given word by 1 phonem.";
inline constexpr std::string_view kWordPrompt = "Type in the word you want to morph ";
inline constexpr std::string_view kNotFound = " cannot be found in this dictionary";
inline constexpr std::string_view kSaveQuestion =
    "Do you want to save all the words in a file   y / n  ?";
inline constexpr std::string_view kFileNamePrompt = "Name of the file (8 letters maximum)";
inline constexpr std::string_view kSearchHeading = "Looking for words which sound like ";
inline constexpr std::string_view kFinished = "The search is finished, type 'c' to continue";
inline constexpr std::string_view kSavedStart = "All the words which sound like ";
inline constexpr std::string_view kSavedMiddle = " have been saved in a file called ";
inline constexpr std::string_view kChoice = "(O)ther search  /  (Q)uit this program";
inline constexpr std::string_view kMatchSeparator = " / ";
inline constexpr std::string_view kPauseLine =
    "                            Press any key to display more words";

inline constexpr std::string_view kDictionaryName = "dico.txt";
inline constexpr std::string_view kResultSuffix = ".txt";

}  // namespace dialogue::text
