// The measures of a word's place in the lexicon that word-recognition studies report,
// from an index built once so that a table of the whole lexicon costs a few lookups per
// word: the phonetic forms grouped (homophones), linked one edit apart (neighbours),
// sorted from the start (cohorts, the uniqueness point) and from the end (rhymes).
//
// A word is a written form with its entries; its readings are their phonetic forms. The
// competitor counts take every reading, as the listings do, and count competitors in a
// unit: distinct written forms, distinct phonetic forms, or entries. The word's own
// written form is never its competitor; neighbours also leave out its homophones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexicon/competitors.h"
#include "lexicon/neighbour_links.h"
#include "lexicon/string_runs.h"

namespace lexicon {

class Lexicon;

enum class CountUnit { WORD, PRONUNCIATION, ENTRY };

struct WordMeasures {
  int syllables = 0;  // of the first reading
  std::size_t homophones = 0;
  std::size_t neighbours = 0;
  std::size_t substitutions = 0;  // the neighbours by the edit from the first reading
  std::size_t additions = 0;      // that they are one edit from
  std::size_t deletions = 0;
  std::size_t cohort = 0;
  // The phoneme (from 1) of the first reading at which no other pronunciation shares its
  // start any longer; its size + 1 when another pronunciation starts with all of it.
  std::size_t uniqueness_point = 0;
  std::size_t rhymes = 0;
  // With frequencies: the word's (the highest of its entries'), the neighbours more
  // frequent than it, the mean of log10(1 + f) over the neighbours (none without
  // neighbours), and the frequency-weighted competitor probability
  // log(1 + f) / (log(1 + f) + the sum of log(1 + f) over the neighbours).
  std::optional<double> frequency;
  std::size_t more_frequent_neighbours = 0;
  std::optional<double> neighbour_log_frequency;
  std::optional<double> fwcp;
};

class LexiconMeasures {
 public:
  // frequencies: one per entry in occurrences per million, or empty when the lexicon has
  // none; lexicon must outlive the measures.
  LexiconMeasures(const Lexicon& lexicon, std::vector<double> frequencies, CountUnit unit,
                  RelationParameters parameters);

  // The measures of the word whose entries are own (all its entries, dictionary order).
  WordMeasures Measure(std::span<const std::uint32_t> own);
  // The entries of the written form written, in dictionary order; none when there are none.
  std::span<const std::uint32_t> EntriesWritten(std::string_view written) const;

 private:
  // Units counted, each once (by stamps), with the frequencies of those counted.
  struct Tally {
    std::size_t count = 0;
    std::vector<double> frequencies;  // of each unit counted (when there are frequencies)
  };
  // The neighbours, and those of each kind.
  struct NeighbourTallies {
    Tally all, substitutions, additions, deletions;
  };
  // The phonetic forms in order, from their start or reversed, for the forms that start
  // (or end) with a given part: a range of keys. The units of a range are counted once
  // per distinct part and kept.
  struct SortedForms {
    std::string reversed;                 // the forms reversed, one after another
    std::vector<std::string_view> keys;   // sorted: the groups' keys, or in reversed
    std::vector<std::uint32_t> groups;  // the group of each key
    std::unordered_map<std::string, std::size_t> counted;
  };
  void Sort(SortedForms& sorted, bool reversed) const;
  std::pair<std::size_t, std::size_t> Range(const SortedForms& sorted,
                                            std::string_view part) const;
  // The unit entry e counts as (its written form, its group, itself), and their number.
  std::uint32_t UnitOf(std::uint32_t e) const;
  std::size_t Units() const;
  // Begins new tallies: nothing stamped in any of the STAMPS sets.
  void Restart();
  // Counts entry e's unit in tally unless set (of STAMPS) has it already.
  void Count(std::uint32_t e, Tally& tally, int set = 0);
  // The forms that start with (sorted by onset) or end in (reversed) one of parts, own's
  // written form left out, in the unit.
  std::size_t WithParts(SortedForms& sorted, const std::vector<std::string>& parts,
                        std::span<const std::uint32_t> own);
  // The neighbours of the readings (of groups own_groups, in the same order).
  NeighbourTallies Neighbours(std::span<const std::uint32_t> own_groups,
                              std::span<const std::string_view> readings);

  const Lexicon& lexicon_;
  std::vector<double> frequencies_;
  CountUnit unit_;
  RelationParameters parameters_;
  StringRuns groups_;
  std::vector<std::uint32_t> group_of_;
  StringRuns written_;
  std::vector<std::uint32_t> written_of_;
  std::vector<double> written_frequency_;  // the highest of a written form's entries
  std::vector<double> group_frequency_;    // the sum of the group's written forms'
  NeighbourLinks links_;
  SortedForms onsets_;
  SortedForms endings_;
  std::vector<std::uint32_t> rank_;  // of each group in onsets_
  // Stamps against counting a unit twice, one set per tally kept at once.
  static constexpr int STAMPS = 4;
  std::vector<std::uint32_t> stamps_[STAMPS];
  std::uint32_t stamp_ = 0;
};

}  // namespace lexicon
