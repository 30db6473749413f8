// The two passes over the dictionary (file 1; "dico.txt" unless the command line names
// another), each from its first line: the lookup of the typed word by its written form,
// and the search pass that compares every entry with the target and lists the matches.
#pragma once

#include <string_view>

#include "dialogue/entry_parser.h"
#include "dialogue/screen_texts.h"

namespace console {
class TextFiles;
}

namespace dialogue {

class PhoneticComparison;
struct MatchListing;

inline constexpr int DICTIONARY_FILE = 1;

// Reads up to ENTRY_COUNT items; at the first written form equal to word, closes file 1
// and returns true with that entry current. Otherwise returns false with file 1 still
// open (the caller closes it after its message).
bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current,
                std::string_view dictionary_name = text::DICTIONARY_NAME);

// Hands each of the ENTRY_COUNT entries to the comparison and each match to the listing.
// File 1 is left open; the caller closes all files afterwards.
void SearchPass(console::TextFiles& files, CurrentEntry& current,
                const PhoneticComparison& comparison, MatchListing& listing,
                std::string_view dictionary_name = text::DICTIONARY_NAME);

}  // namespace dialogue
