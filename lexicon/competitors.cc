/*
 * Compares phonetic forms as strings in which each char is one phoneme, and maps relations to and
 * from their names. Relates is the centre: it hands sound, neighbour, homophone and rhyme to the
 * phonetic rules through Accepts, and settles the other relations itself by shared onset,
 * substring search or the single edit found by EditBetween. SharedOnset gives both EditBetween and
 * ContrastAt the position of the first difference. The functions keep no state, so they can be
 * called in any order.
 */
#include "lexicon/competitors.h"

#include <array>
#include <utility>

namespace lexicon {
namespace {

// RelationName returns the first entry that matches, so "neighbour" must stay ahead of "neighbor"
// to remain the name given back. Keep the size equal to the entries: a spare slot would pair an
// empty name with the enum's zero value, SOUND.
constexpr std::array<std::pair<std::string_view, Relation>, 11> NAMES{{
    {"sound", Relation::SOUND},
    {"neighbour", Relation::NEIGHBOUR},
    {"neighbor", Relation::NEIGHBOUR},
    {"substitution", Relation::SUBSTITUTION},
    {"addition", Relation::ADDITION},
    {"deletion", Relation::DELETION},
    {"homophone", Relation::HOMOPHONE},
    {"rhyme", Relation::RHYME},
    {"cohort", Relation::COHORT},
    {"carrier", Relation::CARRIER},
    {"embedded", Relation::EMBEDDED},
}};

}  // namespace

std::optional<Relation> RelationNamed(std::string_view name) {
  for (const auto& [known, relation] : NAMES) {
    if (known == name) return relation;
  }
  return std::nullopt;
}

std::string_view RelationName(Relation relation) {
  for (const auto& [known, r] : NAMES) {
    if (r == relation) return known;
  }
  return {};
}

std::optional<Rule> RuleOf(Relation relation) {
  switch (relation) {
    case Relation::SOUND:
      return Rule::SOUND;
    case Relation::NEIGHBOUR:
    case Relation::SUBSTITUTION:
    case Relation::ADDITION:
    case Relation::DELETION:
      return Rule::NEIGHBOUR;
    case Relation::HOMOPHONE:
      return Rule::HOMOPHONE;
    case Relation::RHYME:
      return Rule::RHYME;
    case Relation::COHORT:
    case Relation::CARRIER:
    case Relation::EMBEDDED:
      break;
  }
  return std::nullopt;
}

int Syllables(std::string_view phonetic) {
  int vowels = 0;
  for (const char p : phonetic) vowels += IsVowel(p) ? 1 : 0;
  return vowels;
}

std::size_t SharedOnset(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

std::size_t SharedFinal(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

Place PlaceOf(std::size_t position, std::size_t size) {
  if (position == 0) return Place::INITIAL;
  // A position at or past the end also counts as final, as when a phoneme is added behind the last
  // one.
  return position + 1 >= size ? Place::FINAL : Place::MEDIAL;
}

std::string_view PlaceName(Place place) {
  switch (place) {
    case Place::INITIAL:
      return "initial";
    case Place::MEDIAL:
      return "medial";
    case Place::FINAL:
      break;
  }
  return "final";
}

std::optional<Edit> EditBetween(std::string_view from, std::string_view to) {
  if (!OneEditApart(from, to)) return std::nullopt;
  // Within a run of equal phonemes the edit lands on the run's last one: "at" to "att" is an
  // addition at 2, not 1.
  const std::size_t at = SharedOnset(from, to);
  if (from.size() == to.size()) return Edit{Relation::SUBSTITUTION, at, from[at], to[at]};
  if (to.size() > from.size()) return Edit{Relation::ADDITION, at, '\0', to[at]};
  return Edit{Relation::DELETION, at, from[at], '\0'};
}

bool Relates(Relation relation, const RelationParameters& parameters, std::string_view reading,
             std::string_view form) {
  switch (relation) {
    case Relation::SOUND:
    case Relation::NEIGHBOUR:
    case Relation::HOMOPHONE:
      return Accepts(*RuleOf(relation), reading, form);
    case Relation::SUBSTITUTION:
    case Relation::ADDITION:
    case Relation::DELETION: {
      const auto edit = EditBetween(reading, form);
      return edit && edit->kind == relation;
    }
    case Relation::RHYME:
      return Accepts(Rule::RHYME, reading, form) && SharedFinal(reading, form) >= parameters.rhyme;
    case Relation::COHORT: {
      // With onset 2, a reading of one phoneme asks for just that one; an empty reading gives 0
      // and matches nothing.
      const std::size_t onset = std::min(parameters.onset, reading.size());
      return onset > 0 && SharedOnset(reading, form) >= onset;
    }
    case Relation::CARRIER:
      // The empty test matters because find locates an empty string in every form.
      return !reading.empty() && form.size() > reading.size() &&
             form.find(reading) != std::string_view::npos;
    case Relation::EMBEDDED:
      return !form.empty() && form.size() < reading.size() &&
             reading.find(form) != std::string_view::npos;
  }
  return false;
}

bool LeavesOutHomophones(Relation relation) {
  const auto rule = RuleOf(relation);
  return rule && LeftOutBy(*rule) == LeftOut::ITS_HOMOPHONES;
}

std::optional<std::size_t> ContrastAt(std::string_view word, std::string_view other, char a,
                                      char b) {
  if (word.size() != other.size()) return std::nullopt;
  const std::size_t at = SharedOnset(word, other);
  // Equal forms must be caught first, since substr past the size throws. For "pat" and "bat", at
  // is 0 and both rests are "at".
  if (at == word.size() || word.substr(at + 1) != other.substr(at + 1)) return std::nullopt;
  const bool contrast = (word[at] == a && other[at] == b) || (word[at] == b && other[at] == a);
  return contrast ? std::optional(at) : std::nullopt;
}

}  // namespace lexicon
