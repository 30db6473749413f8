#include "dialogue/dictionary_passes.h"

#include "console/files/item_reader.h"
#include "console/files/text_files.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "dialogue/phonetic_comparison.h"

namespace dialogue {

bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current,
                std::string_view dictionary_name) {
  files.OpenInput(DICTIONARY_FILE, dictionary_name, at::LOOKUP_OPEN);
  console::ItemReader& dictionary = files.Reader(DICTIONARY_FILE, at::LOOKUP_READ);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    current.Take(dictionary.ReadItemView(at::LOOKUP_READ));
    if (current.written() == word) {
      files.CloseFile(DICTIONARY_FILE, at::LOOKUP_CLOSE);
      return true;
    }
  }
  return false;
}

void SearchPass(console::TextFiles& files, CurrentEntry& current,
                const PhoneticComparison& comparison, MatchListing& listing,
                std::string_view dictionary_name) {
  files.OpenInput(DICTIONARY_FILE, dictionary_name, at::SEARCH_OPEN);
  console::ItemReader& dictionary = files.Reader(DICTIONARY_FILE, at::SEARCH_READ);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    current.Take(dictionary.ReadItemView(at::SEARCH_READ));
    if (comparison.CompareEntry(current.phonetic())) listing.ReportMatch(current.written());
  }
}

}  // namespace dialogue
