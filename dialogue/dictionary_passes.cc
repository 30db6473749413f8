#include "dialogue/dictionary_passes.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/files/read_errors.h"
#include "console/files/text_files.h"
#include "dialogue/error_locations.h"
#include "dialogue/match_listing.h"
#include "input/item_reader.h"
#include "lexicon/padded_views.h"
#include "lexicon/phonetic_comparison.h"

namespace dialogue {

using lexicon::CurrentEntry;
using lexicon::ENTRY_COUNT;
using lexicon::FindSeparatorPadded;
using lexicon::LOOK_BYTES;
using lexicon::NO_SEPARATOR;
using lexicon::PhoneticComparison;

bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current,
                std::string_view dictionary_name) {
  files.OpenInput(DICTIONARY_FILE, dictionary_name, at::LOOKUP_OPEN);
  if (!LookupEntries(files.Reader(DICTIONARY_FILE, at::LOOKUP_READ), word, current,
                     at::LOOKUP_READ)) {
    return false;
  }
  files.CloseFile(DICTIONARY_FILE, at::LOOKUP_CLOSE);
  return true;
}

void SearchPass(console::TextFiles& files, const CurrentEntry& current,
                const PhoneticComparison& comparison, MatchListing& listing,
                std::string_view dictionary_name) {
  files.OpenInput(DICTIONARY_FILE, dictionary_name, at::SEARCH_OPEN);
  SearchEntries(files.Reader(DICTIONARY_FILE, at::SEARCH_READ), current, comparison, listing,
                at::SEARCH_READ);
}

bool LookupEntries(input::ItemReader& dictionary, std::string_view word, CurrentEntry& current,
                   console::Location location) {
  // The word with room for a look past its end: a written form of the reader's is then
  // told from it in one look, with no branch on its bytes.
  std::array<char, LOOK_BYTES> head{};
  std::memcpy(head.data(), word.data(), std::min(word.size(), LOOK_BYTES));
  const auto is_word = [&](std::string_view written) -> bool {
    if (word.size() > LOOK_BYTES) return written == word;
    const unsigned differ =
        ~lexicon::SameBytes(head.data(), written.data()) & lexicon::FirstBits(word.size());
    return (written.size() == word.size()) & (differ == 0);
  };
  // An item without a separator leaves the current entry, and so the answer, as they were.
  bool found = current.written() == word;
  console::RaisingReadErrors(location, [&] {
    dictionary.ReadItems(ENTRY_COUNT, [&](std::string_view item) {
      const std::size_t slash = FindSeparatorPadded(item);
      if (slash != NO_SEPARATOR) {
        current.HoldPadded(item, slash);
        found = is_word(std::string_view(item.data() + slash + 1, item.size() - slash - 1));
      }
      return !found;
    });
  });
  return found;
}

void SearchEntries(input::ItemReader& dictionary, const CurrentEntry& current,
                   const PhoneticComparison& comparison, MatchListing& listing,
                   console::Location location) {
  // An item without a separator leaves the current entry, and so its decision, as they
  // were. Only a matching entry is copied: it is listed again for every such item.
  bool matches = comparison.CompareEntry(current.phonetic());
  CurrentEntry listed = current;
  console::RaisingReadErrors(location, [&] {
    dictionary.ReadItems(ENTRY_COUNT, [&](std::string_view item) {
      const std::size_t slash = FindSeparatorPadded(item);
      if (slash != NO_SEPARATOR) {
        matches = comparison.CompareEntryPadded(std::string_view(item.data() + 2, slash - 2));
        if (matches) listed.HoldPadded(item, slash);
      }
      if (matches) listing.ReportMatch(listed.written());
      return true;
    });
  });
}

}  // namespace dialogue
