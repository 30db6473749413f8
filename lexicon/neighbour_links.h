// The links between distinct phonetic forms that a rule matches one phoneme apart
// (OneApartOf), found all at once: sound links forms that differ in one position or by
// one phoneme more at the end; neighbour links forms one phoneme replaced, inserted or
// deleted apart.
//
// Every form is filed under keys that its links share: n replacement keys (the form
// without phoneme i, with i), its whole key, and deletion keys (the form without one
// phoneme: every one for neighbour, the last for sound). Two forms one replacement apart
// share a replacement key; a form q and a form one phoneme longer share q's whole key as
// the longer one's deletion key. The keys are hashes; they are sorted in pieces that fit
// the processor's caches, and the forms of equal keys are checked against each other by
// the rule itself, so a hash that two unrelated forms share links nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lexicon/phonetic_rules.h"

namespace lexicon {

struct NeighbourLinks {
  std::vector<std::uint32_t> starts;  // one more than the forms
  std::vector<std::uint32_t> links;   // form numbers, ascending for each form
  std::span<const std::uint32_t> Of(std::uint32_t form) const {
    return {links.data() + starts[form], links.data() + starts[form + 1]};
  }
};

// The last step of a key's hash, which spreads its bits. A test hands in one that gives
// every key the same hash, so that only the checks tell forms apart.
using KeyMix = std::uint64_t (*)(std::uint64_t);

// The links among forms (all distinct) for a rule that matches forms one phoneme apart;
// a form is never linked to itself. mix, when given, replaces the keys' own last step.
NeighbourLinks LinkNeighbours(std::span<const std::string_view> forms, Rule rule,
                              KeyMix mix = nullptr);

}  // namespace lexicon
