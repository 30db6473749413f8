// The two passes over the dictionary (file 1; "dico.txt" unless the command line names
// another), each from its first line: the lookup of the typed word by its written form,
// and the search pass that compares every entry with the target and lists the matches.
#pragma once

#include <string_view>

#include "console/files/run_time_error.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/entry_parser.h"

namespace console {
class TextFiles;
}

namespace input {
class ItemReader;
}

namespace lexicon {
class PhoneticComparison;
}

namespace dialogue {

struct MatchListing;

inline constexpr int DICTIONARY_FILE = 1;

// Reads up to ENTRY_COUNT items; at the first written form equal to word, closes file 1
// and returns true with that entry current. Otherwise returns false with file 1 still
// open (the caller closes it after its message) and its last entry current.
bool LookupPass(console::TextFiles& files, std::string_view word, lexicon::CurrentEntry& current,
                std::string_view dictionary_name = lexicon::DICTIONARY_NAME);

// Hands each of the ENTRY_COUNT entries to the comparison and each match to the listing,
// starting with current as the current entry (the looked-up word's). File 1 is left open;
// the caller closes all files afterwards.
void SearchPass(console::TextFiles& files, const lexicon::CurrentEntry& current,
                const lexicon::PhoneticComparison& comparison, MatchListing& listing,
                std::string_view dictionary_name = lexicon::DICTIONARY_NAME);

// The passes' loops over ENTRY_COUNT items of an open reader; a read that fails is
// raised as its run-time error at location.
bool LookupEntries(input::ItemReader& dictionary, std::string_view word,
                   lexicon::CurrentEntry& current, console::Location location);
void SearchEntries(input::ItemReader& dictionary, const lexicon::CurrentEntry& current,
                   const lexicon::PhoneticComparison& comparison, MatchListing& listing,
                   console::Location location);

}  // namespace dialogue
