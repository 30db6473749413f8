// The dialogue's rows as a user must see them on the terminal (trailing blanks are never
// part of a row read back from the emulator), written out here rather than taken from the
// program, so that the end-to-end tests check the program's texts instead of repeating them.
#pragma once

#include <string>

namespace e2e {

inline constexpr int kEntryCount = 70646;

inline const std::string kTitle = "Tobrin GALMONTE - May 2006 - VOXIBAR";
inline const std::string kPurpose =
    "This program will find words which differ from a given word by 1 phonem.";
inline const std::string kWordPrompt = "Type in the word you want to morph";  // + one blank
inline const std::string kSaveQuestion = "Do you want to save all the words in a file   y / n  ?";
inline const std::string kFileNamePrompt = "Name of the file (8 letters maximum)";
inline const std::string kFinished = "The search is finished, type 'c' to continue";
inline const std::string kChoice = "(O)ther search  /  (Q)uit this program";
inline const std::string kPause =
    "                            Press any key to display more words";

}  // namespace e2e
