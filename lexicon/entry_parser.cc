/*
 * Finds where an item splits into its two forms, leaving the caller to cut them out.
 */
#include "lexicon/entry_parser.h"

#include <algorithm>

namespace lexicon {

std::optional<std::size_t> FindSeparator(std::string_view item) {
  if (item.size() <= 2) return std::nullopt;
  const std::string_view scanned =
      item.substr(2, std::min<std::size_t>(item.size() - 2, SEPARATOR_SCAN_LIMIT));
  const std::size_t slash = scanned.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // Back to item positions: AB12/x gives 2 + 2 = 4.
  return slash + 2;
}

}  // namespace lexicon
