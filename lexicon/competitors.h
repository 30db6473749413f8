// The competitors a word has in the lexicon, as word-recognition research names them,
// beside the four rules of phonetic_rules.h: the neighbours told apart by the edit that
// makes them, cohorts (the same onset), embeddings (the word inside a longer word, or a
// shorter word inside it), rhymes of a given richness and minimal pairs. Pure functions of
// phonetic forms; the command line's queries and measures are built on them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "lexicon/phonetic_rules.h"

namespace lexicon {

enum class Relation {
  SOUND,         // the full-screen comparison (Rule::SOUND)
  NEIGHBOUR,     // one phoneme replaced, added or deleted (Rule::NEIGHBOUR)
  SUBSTITUTION,  // neighbours with one phoneme replaced
  ADDITION,      // neighbours with one phoneme more
  DELETION,      // neighbours with one phoneme less
  HOMOPHONE,     // Rule::HOMOPHONE
  RHYME,         // Rule::RHYME, with at least a given number of final phonemes shared
  COHORT,        // the same first phonemes (the onset)
  CARRIER,       // longer forms that hold the word's form
  EMBEDDED,      // shorter forms that the word's form holds
};

// The relation named name: a rule's name (RuleNamed) or substitution, addition, deletion,
// cohort, carrier, embedded.
std::optional<Relation> RelationNamed(std::string_view name);
std::string_view RelationName(Relation relation);
// The rule whose index answers relation, or that the relation narrows down: sound,
// neighbour (for its three kinds), homophone, rhyme; none for the others.
std::optional<Rule> RuleOf(Relation relation);

// Phonemes that are vowels (IsVowel): the syllables of a form.
int Syllables(std::string_view phonetic);

// The phonemes a and b share from their start, and from their end.
std::size_t SharedOnset(std::string_view a, std::string_view b);
std::size_t SharedFinal(std::string_view a, std::string_view b);

// Where in a form of size phonemes position stands: the first phoneme, the last, or
// between (a form of one phoneme is initial).
enum class Place { INITIAL, MEDIAL, FINAL };
Place PlaceOf(std::size_t position, std::size_t size);
std::string_view PlaceName(Place place);

// The one edit that turns from into to: to has a phoneme replaced at position
// (SUBSTITUTION), one more at position (ADDITION), or one fewer at position (DELETION).
// phoneme is the phoneme of from there (replaced or deleted) and replacement that of to
// (replaced or added). None unless the forms are exactly one edit apart (OneEditApart).
struct Edit {
  Relation kind;
  std::size_t position;
  char phoneme;      // of from: replaced or deleted ('\0' for an addition)
  char replacement;  // of to: the new one ('\0' for a deletion)
  friend bool operator==(const Edit&, const Edit&) = default;
};
std::optional<Edit> EditBetween(std::string_view from, std::string_view to);

// Parameters of the relations that take one.
struct RelationParameters {
  std::size_t onset = 2;  // cohort: phonemes shared from the start (a shorter form: all)
  std::size_t rhyme = 0;  // rhyme: phonemes shared at the end, at least (0: the rhyme part)
  friend bool operator==(const RelationParameters&, const RelationParameters&) = default;
};

// Whether form is a competitor of reading under relation, before the word itself and
// what the relation leaves out are taken away (a form is a homophone of itself).
bool Relates(Relation relation, const RelationParameters& parameters, std::string_view reading,
             std::string_view form);

// Whether a relation leaves out the forms that sound as the word (the neighbours and their
// kinds), rather than only the word's own written form.
bool LeavesOutHomophones(Relation relation);

// A minimal pair for the contrast a:b: b is a with one a replaced by b (the rest the same);
// the position of that phoneme, none otherwise.
std::optional<std::size_t> ContrastAt(std::string_view word, std::string_view other, char a,
                                      char b);

}  // namespace lexicon
