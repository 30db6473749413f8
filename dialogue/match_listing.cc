#include "dialogue/match_listing.h"

#include <optional>

#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"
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
  // The layer would use only the name's first NAME_LIMIT characters, and a long name
  // would lose its ".txt", or part of it, and reach another file than the one named.
  if (name.size() > static_cast<std::size_t>(console::NAME_LIMIT)) {
    throw console::RunTimeError(console::error::BAD_FILE_NAME, at::RESULT_OPEN, name);
  }
  files.OpenOutput(RESULT_FILE, name, at::RESULT_OPEN, dictionary);
  return name;
}

namespace {

void WriteResultLine(const MatchListing& listing, std::string_view match) {
  console::TextFiles& files = listing.files;
  files.WriteText(RESULT_FILE, match, at::WRITE_MATCH);
  files.NextZone(RESULT_FILE, at::WRITE_ZONE);
  files.WriteText(RESULT_FILE, listing.target, at::WRITE_TARGET);
  files.WriteLineEnd(RESULT_FILE, at::WRITE_LINE_END);
}

}  // namespace

void MatchListing::ReportMatch(std::string_view match) {
  std::string line = target;
  line += text::MATCH_SEPARATOR;
  line += match;
  screen.ShowText(line);
  screen.EndLine();

  if (++page_counter <= PAGE_LIMIT) {
    if (saving) WriteResultLine(*this, match);
    return;
  }
  page_counter = 0;
  // A file on disk gets the line before the pause shows, so that a break at the pause
  // keeps every line on the screen. A write that fails is still reported after the key,
  // as it was when the line was written then.
  const bool ahead = saving && to_disk;
  std::optional<console::RunTimeError> failed;
  if (ahead) {
    try {
      WriteResultLine(*this, match);
    } catch (const console::RunTimeError& error) {
      failed = error;
    }
  }
  screen.ShowText(text::PAUSE_LINE);
  screen.EndLine();
  screen.EndLine();
  keyboard.Next();  // any key ends the pause, and is used up by it
  if (failed) throw *failed;
  if (saving && !ahead) WriteResultLine(*this, match);
}

}  // namespace dialogue
