// The dialogue's rows as a user must see them on the terminal (trailing blanks are never
// part of a row read back from the emulator), written out here rather than taken from the
// program, so that the end-to-end tests check the program's texts instead of repeating them.
#pragma once

#include <string>

#include "lexicon/entry_parser.h"

namespace e2e {

// How many entries the full-screen passes read: the program's own count, not a text.
using lexicon::ENTRY_COUNT;

inline const std::string TITLE = "Tobrin GALMONTE - May 2006 - VOXIBAR";
inline const std::string PURPOSE =
    "This program will find words which differ from a given word by 1 phonem.";
inline const std::string WORD_PROMPT = "Type in the word you want to morph";  // + one blank
inline const std::string SAVE_QUESTION = "Do you want to save all the words in a file   y / n  ?";
inline const std::string FILE_NAME_PROMPT = "Name of the file (8 letters maximum)";
inline const std::string FINISHED = "The search is finished, type 'c' to continue";
inline const std::string CHOICE = "(O)ther search  /  (Q)uit this program";
inline const std::string PAUSE = "                            Press any key to display more words";

}  // namespace e2e
