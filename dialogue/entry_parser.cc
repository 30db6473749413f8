/*
 * Splits an item into its two forms, assigning both or neither: "12ka/mot" gives phonetic "ka" and
 * written "mot"; later slashes stay in the written form.
 */
#include "dialogue/entry_parser.h"

#include <algorithm>

namespace dialogue {

void ParseItem(std::string_view item, Entry& current) {
  if (item.size() <= 2) return;
  const std::string_view rest = item.substr(2);
  const std::string_view scanned = rest.substr(0, std::min<size_t>(rest.size(), SEPARATOR_SCAN_LIMIT));
  const size_t slash = scanned.find('/');
  if (slash == std::string_view::npos) return;
  current.phonetic.assign(rest.substr(0, slash));
  current.written.assign(rest.substr(slash + 1));
}

}  // namespace dialogue
