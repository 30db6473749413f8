// Every text the dialogue shows, exactly as the user must see it.
#pragma once

#include <string_view>

namespace dialogue::text {

inline constexpr std::string_view TITLE = "Tobrin GALMONTE - May 2006 - VOXIBAR";
inline constexpr std::string_view PURPOSE =
    "This program will find words which differ from a given word by 1 phonem.";
inline constexpr std::string_view WORD_PROMPT = "Type in the word you want to morph ";
inline constexpr std::string_view NOT_FOUND = " cannot be found in this dictionary";
inline constexpr std::string_view SAVE_QUESTION =
    "Do you want to save all the words in a file   y / n  ?";
inline constexpr std::string_view FILE_NAME_PROMPT = "Name of the file (8 letters maximum)";
inline constexpr std::string_view SEARCH_HEADING = "Looking for words which sound like ";
inline constexpr std::string_view FINISHED = "The search is finished, type 'c' to continue";
// SAVED_START and SAVED_MIDDLE are pieces of one sentence; the spaces at their edges keep the
// inserted words apart.
inline constexpr std::string_view SAVED_START = "All the words which sound like ";
inline constexpr std::string_view SAVED_MIDDLE = " have been saved in a file called ";
inline constexpr std::string_view CHOICE = "(O)ther search  /  (Q)uit this program";
// ReportMatch joins target and match with this on the screen, as in "pain / bain"; the result file
// separates them with NextZone instead.
inline constexpr std::string_view MATCH_SEPARATOR = " / ";
// Follows the eleventh match of a page, when page_counter passes PAGE_LIMIT.
inline constexpr std::string_view PAUSE_LINE =
    "                            Press any key to display more words";

// OpenResultFile appends this whatever the name ends in, so "a.txt" becomes "a.txt.txt"; its four
// characters count towards NAME_LIMIT.
inline constexpr std::string_view RESULT_SUFFIX = ".txt";

}  // namespace dialogue::text
