// The current entry on any sequence of items of up to 255 bytes (the most the item reader
// delivers, and what the entry is made to hold), each overwritten once it is taken, as the
// reader's block is: the phonetic form is at most 100 characters and holds no "/", the
// written form is the end of the item, and an item either is two characters, the phonetic
// form, "/" and the written form, or leaves the entry unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "console/files/limits_and_paths.h"
#include "lexicon/entry_parser.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  dialogue::CurrentEntry current;
  std::string storage;  // the passes' reused item text, handed to Take as a view
  while (in.remaining_bytes() > 0) {
    const std::string item = in.ConsumeRandomLengthString(input::ITEM_LIMIT);
    const dialogue::Entry before = current.ToEntry();
    storage.assign(item);
    current.Take(storage);
    // Slashes, so that a form still looking into the storage would show.
    storage.assign(storage.size(), '/');
    const dialogue::Entry entry = current.ToEntry();

    FUZZ_CHECK(entry.phonetic.size() <= static_cast<std::size_t>(dialogue::SEPARATOR_SCAN_LIMIT),
               "phonetic form at most 100 characters");
    FUZZ_CHECK(entry.phonetic.find('/') == std::string::npos, "no slash in the phonetic form");
    // A "/" counts only at item positions 3 to 102.
    const std::size_t slash = item.size() > 2 ? item.find('/', 2) : std::string::npos;
    if (slash == std::string::npos || slash - 2 >= dialogue::SEPARATOR_SCAN_LIMIT) {
      FUZZ_CHECK(entry == before, "an item without separator leaves the entry unchanged");
      continue;
    }
    FUZZ_CHECK(
        item.size() >= entry.written.size() &&
            item.compare(item.size() - entry.written.size(), std::string::npos, entry.written) == 0,
        "written form is a suffix of the item");
    FUZZ_CHECK(item.size() == 2 + entry.phonetic.size() + 1 + entry.written.size() &&
                   item.compare(2, entry.phonetic.size(), entry.phonetic) == 0 &&
                   item[2 + entry.phonetic.size()] == '/',
               "item is two characters, phonetic form, slash, written form");
  }
  return 0;
}
