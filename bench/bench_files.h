// What the benchmarks share: the files they run on (the shipped dictionary or, where it
// is missing, a stand-in of the same size made here and never kept, and copies of it
// repeated 4 and 16 times to see how cost grows), the bare block reads the passes are
// measured against, and the program's own passes run in-process.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/text_files.h"
#include "console/keys/key_decoder.h"
#include "console/keys/keyboard.h"
#include "console/screen/screen.h"
#include "input/item_reader.h"

namespace bench {

// A word of the shipped dictionary with over a hundred matches (eleven pauses), so that the
// search figures include listing and pausing, not just reading.
inline constexpr std::string_view SEARCH_WORD = "mer";

// A temporary folder holding x1/dico.txt, x4/dico.txt and x16/dico.txt; removed with its
// contents when destroyed.
class BenchFolder {
 public:
  static constexpr int SCALES[] = {1, 4, 16};

  // source: the dictionary to use; empty or missing means a generated stand-in.
  explicit BenchFolder(const std::string& source);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The folder holding the dictionary repeated scale times (scale is one of SCALES).
  std::string FolderOf(int scale) const { return path_ + "/x" + std::to_string(scale); }
  std::string DictionaryOf(int scale) const { return FolderOf(scale) + "/dico.txt"; }
  std::int64_t BytesOf(int scale) const { return bytes_ * scale; }
  std::int64_t LinesOf(int scale) const { return lines_ * scale; }
  bool stand_in() const { return stand_in_; }

 private:
  std::string path_;
  std::int64_t bytes_ = 0;
  std::int64_t lines_ = 0;
  bool stand_in_ = false;
};

// The shipped dictionary's path in the source tree.
std::string ShippedDictionary();
// The shipped full lexicon, data/lexicon.tsv.
std::string ShippedLexicon();

// 70646 well-formed CR LF lines shaped like the shipped ones, SEARCH_WORD among them.
std::string StandInDictionary();

// Reads the file with read() calls of block bytes, up to its end or until limit bytes are
// read, and does nothing with them; returns the byte count.
std::int64_t ReadBare(const std::string& path, int block,
                      std::int64_t limit = std::numeric_limits<std::int64_t>::max());

// Serves text in READ_BLOCK-byte blocks from memory, as a file's read() calls would: the
// passes' own work measured without the host's cost per block.
class MemoryBlocks : public input::BlockSource {
 public:
  explicit MemoryBlocks(std::string_view text) : text_(text) {}
  input::FetchResult Fetch(std::span<char> block) override;
  std::int64_t served() const { return served_; }

 private:
  std::string_view text_;
  std::int64_t served_ = 0;
};

// An item reader over text served in blocks from memory, its first block fetched as
// opening a file does.
struct MemoryReader {
  explicit MemoryReader(std::string_view text) : blocks(text) { reader.Start(); }
  MemoryBlocks blocks;
  input::ItemReader reader{blocks};
};

// The whole file's contents.
std::string ReadWhole(const std::string& path);

// How many bytes the lookup of word takes from the start of text, its lookahead included.
std::int64_t BytesLookedUp(std::string_view text, std::string_view word);

// A key is always waiting, so every pause ends at once.
class KeyAlwaysWaiting : public console::KeyInput {
 public:
  void Read(std::string& out, int) override { out += 'x'; }
  long long NowMs() override { return 0; }
};

// What one search needs besides the file: the screen model, keys, the file layer.
struct Dialogue {
  console::Screen screen;
  KeyAlwaysWaiting keys;
  console::Keyboard keyboard{keys, console::KeyDecoder()};
  console::TextFiles files{&screen};
};

// The written forms a search for word in folder lists, in order: the program's own lookup
// and search passes, run in-process with saving on, read back from the result file.
std::vector<std::string> ListedMatches(const std::string& folder, std::string_view word);

}  // namespace bench
