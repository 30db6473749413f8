#include "dialogue/match_listing.h"

#include "console/files/file_names.h"
#include "console/files/text_files.h"
#include "console/keys/keyboard.h"
#include "console/screen/screen.h"
#include "dialogue/error_locations.h"
#include "dialogue/screen_texts.h"

namespace dialogue {

std::string OpenResultFile(console::TextFiles& files, std::string_view typed_name) {
  std::string name(typed_name);
  name += text::kResultSuffix;
  if (console::NamesSameFile(name, text::kDictionaryName))
    throw console::RunTimeError(console::error::kAccessDenied, at::kResultOpen);
  files.OpenOutput(kResultFile, name, at::kResultOpen);
  return name;
}

void MatchListing::ReportMatch(std::string_view match) {
  std::string line = target;
  line += text::kMatchSeparator;
  line += match;
  screen.ShowText(line);
  screen.EndLine();

  if (++page_counter > kPageLimit) {
    page_counter = 0;
    screen.ShowText(text::kPauseLine);
    screen.EndLine();
    screen.EndLine();
    keyboard.Next();  // any key ends the pause, and is used up by it
  }

  if (saving) {
    files.WriteText(kResultFile, match, at::kWriteMatch);
    files.NextZone(kResultFile, at::kWriteZone);
    files.WriteText(kResultFile, target, at::kWriteTarget);
    files.WriteLineEnd(kResultFile, at::kWriteLineEnd);
  }
}

}  // namespace dialogue
