// The listing of matches: one screen line per match, a pause after every eleventh line
// until a key arrives, and the result file's line when saving is on. Owns the result file
// (file 2) from its opening to the end of the search pass.
#pragma once

#include <string>
#include <string_view>

#include "lexicon/dictionary_location.h"

namespace console {
class Screen;
class Keyboard;
class TextFiles;
}  // namespace console

namespace dialogue {

inline constexpr int PAGE_LIMIT = 10;
inline constexpr int RESULT_FILE = 2;

// Opens typed_name + ".txt" for output as file 2 and returns that name. A name that is
// longer than NAME_LIMIT with ".txt" is refused with error 64, before anything is opened.
// When it reaches the dictionary itself (the file that dictionary names, by any name,
// link or mount, or a file holding the same bytes), it is refused with error 75 and the
// dictionary, which the search is about to read, is left as it is.
std::string OpenResultFile(console::TextFiles& files, std::string_view typed_name,
                           std::string_view dictionary = lexicon::DICTIONARY_NAME);

struct MatchListing {
  console::Screen& screen;
  console::Keyboard& keyboard;
  console::TextFiles& files;
  std::string target;  // the target's written form
  bool saving = false;
  int page_counter = 0;

  void ReportMatch(std::string_view match);
};

}  // namespace dialogue
