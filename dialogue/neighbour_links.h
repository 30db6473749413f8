// The links between distinct phonetic forms that a rule accepts as one phoneme apart,
// found all at once: sound links forms that differ in one position or by one phoneme more
// at the end; neighbour links forms one phoneme replaced, inserted or deleted apart.
//
// Every form is filed under keys that its links share: n replacement keys (the form
// without phoneme i, with i), its whole key, and deletion keys (the form without one
// phoneme: every one for neighbour, the last for sound). Two forms one replacement apart
// share a replacement key; a form q and a form one phoneme longer share q's whole key as
// the longer one's deletion key. The keys are hashes; they are sorted in pieces that fit
// the processor's caches, and the forms of equal keys are checked against each other
// exactly, so a hash that two unrelated forms share links nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dialogue/sound_rules.h"

namespace dialogue {

struct NeighbourLinks {
  std::vector<std::uint32_t> starts;  // one more than the forms
  std::vector<std::uint32_t> links;   // form numbers, ascending for each form
  std::span<const std::uint32_t> Of(std::uint32_t form) const {
    return {links.data() + starts[form], links.data() + starts[form + 1]};
  }
};

// The links among forms (all distinct) for rule SOUND or NEIGHBOUR; a form is never
// linked to itself.
NeighbourLinks LinkNeighbours(std::span<const std::string_view> forms, Rule rule);

}  // namespace dialogue
