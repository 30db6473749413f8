// What the benchmarks share: the files they run on (the shipped dictionary or, where it
// is missing, a stand-in of the same size made here and never kept, and copies of it
// repeated 4 and 16 times to see how cost grows), the bare block reads the passes are
// measured against, and the program's own passes run in-process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/text_files.h"
#include "console/keys/key_decoder.h"
#include "console/keys/keyboard.h"
#include "console/screen/screen.h"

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

// 70646 well-formed CR LF lines shaped like the shipped ones, SEARCH_WORD among them.
std::string StandInDictionary();

// Reads the whole file with read() calls of block bytes and does nothing with them;
// returns the byte count.
std::int64_t ReadBare(const std::string& path, int block);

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
