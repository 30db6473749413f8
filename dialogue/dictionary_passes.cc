#include "dialogue/dictionary_passes.h"

#include <string>

#include "console/text_files.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "dialogue/phonetic_comparison.h"
#include "dialogue/screen_texts.h"

namespace dialogue {

bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current) {
  files.OpenInput(kDictionaryFile, text::kDictionaryName, at::kLookupOpen);
  std::string item;  // reused: no new text per item
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    files.ReadItem(kDictionaryFile, item, at::kLookupRead);
    current.Take(item);
    if (current.written() == word) {
      files.CloseFile(kDictionaryFile, at::kLookupClose);
      return true;
    }
  }
  return false;
}

void SearchPass(console::TextFiles& files, CurrentEntry& current,
                const PhoneticComparison& comparison, MatchListing& listing) {
  files.OpenInput(kDictionaryFile, text::kDictionaryName, at::kSearchOpen);
  std::string item;
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    files.ReadItem(kDictionaryFile, item, at::kSearchRead);
    current.Take(item);
    if (comparison.CompareEntry(current.phonetic())) listing.ReportMatch(current.written());
  }
}

}  // namespace dialogue
