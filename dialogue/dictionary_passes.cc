#include "dialogue/dictionary_passes.h"

#include "console/files/item_reader.h"
#include "console/files/text_files.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "dialogue/phonetic_comparison.h"
#include "dialogue/screen_texts.h"

namespace dialogue {

bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current) {
  files.OpenInput(kDictionaryFile, text::kDictionaryName, at::kLookupOpen);
  console::ItemReader& dictionary = files.Reader(kDictionaryFile, at::kLookupRead);
  for (int i = 0; i < kEntryCount; ++i) {
    current.Take(dictionary.ReadItemView(at::kLookupRead));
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
  console::ItemReader& dictionary = files.Reader(kDictionaryFile, at::kSearchRead);
  for (int i = 0; i < kEntryCount; ++i) {
    current.Take(dictionary.ReadItemView(at::kSearchRead));
    if (comparison.CompareEntry(current.phonetic())) listing.ReportMatch(current.written());
  }
}

}  // namespace dialogue
