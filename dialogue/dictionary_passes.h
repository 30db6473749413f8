// The two passes over the dictionary (file 1; "dico.txt" unless the command line names
// another), each from its first line: the lookup of the typed word by its written form,
// and the search pass that compares every entry with the target and lists the matches.
#pragma once

#include <string_view>

#include "console/files/run_time_error.h"
#include "dialogue/entry_parser.h"
#include "dialogue/screen_texts.h"

namespace console {
class ItemReader;
class TextFiles;
}  // namespace console

namespace dialogue {

class PhoneticComparison;
struct MatchListing;

inline constexpr int DICTIONARY_FILE = 1;

// Reads up to ENTRY_COUNT items; at the first written form equal to word, closes file 1
// and returns true with that entry current. Otherwise returns false with file 1 still
// open (the caller closes it after its message) and its last entry current.
bool LookupPass(console::TextFiles& files, std::string_view word, CurrentEntry& current,
                std::string_view dictionary_name = text::DICTIONARY_NAME);

// Hands each of the ENTRY_COUNT entries to the comparison and each match to the listing,
// starting with current as the current entry (the looked-up word's). File 1 is left open;
// the caller closes all files afterwards.
void SearchPass(console::TextFiles& files, const CurrentEntry& current,
                const PhoneticComparison& comparison, MatchListing& listing,
                std::string_view dictionary_name = text::DICTIONARY_NAME);

// The passes' loops over ENTRY_COUNT items of an open reader; read errors are raised at
// location.
bool LookupEntries(console::ItemReader& dictionary, std::string_view word, CurrentEntry& current,
                   console::Location location);
void SearchEntries(console::ItemReader& dictionary, const CurrentEntry& current,
                   const PhoneticComparison& comparison, MatchListing& listing,
                   console::Location location);

}  // namespace dialogue
