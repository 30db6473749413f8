// The item reader on any file contents, fetched in whole blocks or in short pieces, with
// or without a failing fetch: reading ends with error 62 (or the fetch's own error) after
// at most one item per byte, no item exceeds ITEM_LIMIT, the items are pieces of the data
// before the first 1Ah in file order, how the bytes were fetched changes nothing, and no
// fetch follows the end of the data or a failed fetch.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "input/item_reader.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

class FuzzSource : public console::BlockSource {
 public:
  FuzzSource(const std::string& data, int piece, int fail_at, int fail_error)
      : data_(data), piece_(piece), fail_at_(fail_at), fail_error_(fail_error) {}

  console::FetchResult Fetch(std::span<char> block) override {
    FUZZ_CHECK(!over_, "no fetch after the end of the data or a failed fetch");
    ++fetches_;
    if (fetches_ == fail_at_) {
      over_ = true;
      return {0, fail_error_};
    }
    const std::size_t n =
        std::min({block.size(), data_.size() - at_, static_cast<std::size_t>(piece_)});
    std::memcpy(block.data(), data_.data() + at_, n);
    // The reader stops at the first 1Ah or at a fetch that delivers nothing.
    if (n == 0 || std::memchr(data_.data() + at_, 0x1A, n) != nullptr) over_ = true;
    at_ += n;
    return {static_cast<int>(n), 0};
  }

 private:
  const std::string& data_;
  int piece_;
  int fail_at_;
  int fail_error_;
  std::size_t at_ = 0;
  int fetches_ = 0;
  bool over_ = false;
};

struct Outcome {
  std::vector<std::string> items;
  int error = 0;
};

// Reads every item as the dictionary passes do, a view of the reader's block, each copied
// before the next read.
Outcome ReadAll(const std::string& data, int piece, int fail_at = 0, int fail_error = 0) {
  FuzzSource source(data, piece, fail_at, fail_error);
  input::ItemReader reader(source);
  Outcome out;
  try {
    reader.Start(1);
    // Every item consumes at least one byte, so more items than bytes means a loop.
    for (std::size_t k = 0; k <= data.size(); ++k) out.items.emplace_back(reader.ReadItemView(1));
    FUZZ_CHECK(false, "reading ends with an error within one item per byte");
  } catch (const console::RunTimeError& e) {
    out.error = e.number();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int piece = in.ConsumeIntegralInRange(1, console::READ_BLOCK);
  const int fail_at = in.ConsumeIntegralInRange(0, 8);
  const std::string file = in.ConsumeRemainingBytesAsString();

  const Outcome whole = ReadAll(file, console::READ_BLOCK);
  FUZZ_CHECK(whole.error == console::error::INPUT_PAST_END, "reading ends with error 62");

  const std::string readable = file.substr(0, file.find('\x1A'));
  std::size_t from = 0;
  for (const std::string& item : whole.items) {
    FUZZ_CHECK(item.size() <= static_cast<std::size_t>(input::ITEM_LIMIT),
               "no item over 255 bytes");
    const std::size_t at = readable.find(item, from);
    FUZZ_CHECK(at != std::string::npos, "items are pieces of the data, in file order");
    from = at + item.size();
  }

  const Outcome pieces = ReadAll(file, piece);
  FUZZ_CHECK(pieces.items == whole.items && pieces.error == whole.error,
             "short fetches deliver the same items");

  if (fail_at > 0) {
    const Outcome failed = ReadAll(file, piece, fail_at, console::error::DISK_MEDIA);
    FUZZ_CHECK(failed.error == console::error::DISK_MEDIA ||
                   failed.error == console::error::INPUT_PAST_END,
               "a failed fetch raises its own error");
    FUZZ_CHECK(failed.items.size() <= whole.items.size() &&
                   std::equal(failed.items.begin(), failed.items.end(), whole.items.begin()),
               "the items before a failed fetch are those of the file");
  }
  return 0;
}
