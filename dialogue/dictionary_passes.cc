#include "dialogue/dictionary_passes.h"

#include <string>

#include "console/text_files.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "dialogue/phonetic_comparison.h"
#include "dialogue/screen_texts.h"

namespace dialogue {

bool LookupPass(console::TextFiles& files, std::string_view word, Entry& current) {
  files.OpenInput(kDictionaryFile, text::kDictionaryName, at::kLookupOpen);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    ParseItem(files.ReadItem(kDictionaryFile, at::kLookupRead), current);
    if (current.written == word) {
      files.CloseFile(kDictionaryFile, at::kLookupClose);
      return true;
    }
  }
  return false;
}

void SearchPass(console::TextFiles& files, Entry& current, PhonemeSlots& slots,
                MatchListing& listing) {
  files.OpenInput(kDictionaryFile, text::kDictionaryName, at::kSearchOpen);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    ParseItem(files.ReadItem(kDictionaryFile, at::kSearchRead), current);
    if (slots.CompareEntry(current.phonetic)) listing.ReportMatch(current.written);
  }
}

}  // namespace dialogue
