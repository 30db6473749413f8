#include "dialogue/match_listing.h"

#include "console/files/file_names.h"
#include "console/files/text_files.h"
#include "console/keys/keyboard.h"
#include "console/screen/screen.h"
#include "dialogue/error_locations.h"
#include "dialogue/screen_texts.h"

namespace dialogue {

std::string OpenResultFile(console::TextFiles& files, std::string_view typed_name,
                           std::string_view dictionary) {
  std::string name(typed_name);
  name += text::RESULT_SUFFIX;
  if (console::NamesSameFile(name, dictionary))
    throw console::RunTimeError(console::error::ACCESS_DENIED, at::RESULT_OPEN);
  files.OpenOutput(RESULT_FILE, name, at::RESULT_OPEN);
  return name;
}

void MatchListing::ReportMatch(std::string_view match) {
  std::string line = target;
  line += text::MATCH_SEPARATOR;
  line += match;
  screen.ShowText(line);
  screen.EndLine();

  if (++page_counter > PAGE_LIMIT) {
    page_counter = 0;
    screen.ShowText(text::PAUSE_LINE);
    screen.EndLine();
    screen.EndLine();
    keyboard.Next();  // any key ends the pause, and is used up by it
  }

  if (saving) {
    files.WriteText(RESULT_FILE, match, at::WRITE_MATCH);
    files.NextZone(RESULT_FILE, at::WRITE_ZONE);
    files.WriteText(RESULT_FILE, target, at::WRITE_TARGET);
    files.WriteLineEnd(RESULT_FILE, at::WRITE_LINE_END);
  }
}

}  // namespace dialogue
