/*
 * Counts differing positions and stops as soon as the answer is settled.
 */
#include "dialogue/phonetic_comparison.h"

#include <algorithm>

namespace dialogue {

bool WithinOnePhoneme(std::string_view target, std::string_view entry) {
  const std::size_t common = std::min(target.size(), entry.size());
  // Sizes 3 and 5 start at 2, so the loop never runs.
  std::size_t differences = std::max(target.size(), entry.size()) - common;
  for (std::size_t k = 0; k < common && differences < MATCH_LIMIT; ++k)
    if (target[k] != entry[k]) ++differences;
  return differences < MATCH_LIMIT;
}

}  // namespace dialogue
