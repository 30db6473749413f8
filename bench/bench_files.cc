// Making and removing the benchmark folder, the stand-in dictionary, the bare reads and
// the listed matches.
#include "bench/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "dialogue/dictionary_passes.h"
#include "dialogue/match_listing.h"
#include "dialogue/screen_texts.h"
#include "lexicon/entry_parser.h"
#include "lexicon/phonetic_comparison.h"

namespace bench {
namespace {

// Prepares the data the benchmarks run on and gives reference results. BenchFolder takes the given
// dictionary, or text generated by StandInDictionary, and writes it repeated once per scale
// through WriteWhole into a temporary folder that its destructor removes. ReadBare reads such a
// file block by block, while MemoryBlocks hands out the same kind of blocks from a string and
// counts them for BytesLookedUp. ListedMatches runs a lookup, then a search from the entry found,
// and parses the result file they leave.
void WriteWhole(const std::string& path, std::string_view text, int times) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < times; ++i) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The count is in whole blocks, from the one MemoryReader fetches on construction to the one where
// the lookup stops, so it can exceed the matching entry's end.
std::int64_t BytesLookedUp(std::string_view text, std::string_view word) {
  MemoryReader memory(text);
  lexicon::CurrentEntry current;
  if (!dialogue::LookupEntries(memory.reader, word, current, 0)) {
    throw std::runtime_error("not found");
  }
  return memory.blocks.served();
}

// Text of 300 bytes asked for in blocks of 128 gives 128, 128, 44, then 0 on every later call.
// Only the view moves forward, so the caller must keep the text alive.
input::FetchResult MemoryBlocks::Fetch(std::span<char> block) {
  const std::size_t count = std::min(block.size(), text_.size());
  // A whole block is copied as the fixed size it is, in a few vector moves, as the kernel
  // copies it; a copy of a size known only now would cost more than the work measured.
  if (count == input::READ_BLOCK) {
    std::memcpy(block.data(), text_.data(), input::READ_BLOCK);
  } else {
    std::memcpy(block.data(), text_.data(), count);
  }
  text_.remove_prefix(count);
  served_ += static_cast<std::int64_t>(count);
  return {static_cast<int>(count)};
}

std::string ShippedDictionary() { return std::string(VOXIBAR_SOURCE_DIR) + "/data/dico.txt"; }
std::string ShippedLexicon() { return std::string(VOXIBAR_SOURCE_DIR) + "/data/lexicon.tsv"; }

std::string StandInDictionary() {
  // Phonetic forms of 1 to 14 phonemes (5 to 7 mostly) and written forms a little longer,
  // as in the shipped file: about 20 bytes a line.
  static constexpr std::string_view PHONEMES = "aeiouyEO2951@3RlmnpbtdkgfvszSZjwHN";
  static constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyz";
  // The fixed seed makes runs with the same standard library produce the same text, so their
  // timings can be compared.
  std::mt19937 random(20060501);
  std::binomial_distribution<int> length(12, 0.5);
  std::string text;
  for (int i = 0; i < lexicon::ENTRY_COUNT; ++i) {
    // The search word replaces the middle line instead of adding one, which keeps the total at
    // ENTRY_COUNT.
    if (i == lexicon::ENTRY_COUNT / 2) {
      text += "NMmER/";
      text += SEARCH_WORD;
      text += "\r\n";
      continue;
    }
    // Draws run from 0 to 12 around a mean of 6; a 0 is raised to 1 so that no phonetic form is
    // empty. A draw of 6 gives 2 + 6 + 1 + 8 + 2 = 19 bytes.
    const int phonemes = std::max(1, length(random));
    text += "NM";
    for (int k = 0; k < phonemes; ++k) text += PHONEMES[random() % PHONEMES.size()];
    text += '/';
    for (int k = 0; k < phonemes + 2; ++k) text += LETTERS[random() % LETTERS.size()];
    text += "\r\n";
  }
  return text;
}

BenchFolder::BenchFolder(const std::string& source) {
  std::string pattern = (std::filesystem::temp_directory_path() / "voxibar-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::string text;
  if (!source.empty() && std::filesystem::exists(source)) {
    text = ReadWhole(source);
  } else {
    text = StandInDictionary();
    stand_in_ = true;
  }
  bytes_ = static_cast<std::int64_t>(text.size());
  for (char c : text) lines_ += c == '\n';
  for (int scale : SCALES) {
    std::filesystem::create_directory(FolderOf(scale));
    WriteWhole(DictionaryOf(scale), text, scale);
  }
}

BenchFolder::~BenchFolder() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::int64_t ReadBare(const std::string& path, int block, std::int64_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::vector<char> buffer(static_cast<std::size_t>(block));
  std::int64_t total = 0;
  // The limit is tested between reads, so the total can pass it: limit 300 with blocks of 128
  // reads 384 bytes of a long enough file.
  while (total < limit) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    total += got;
  }
  close(fd);
  return total;
}

std::vector<std::string> ListedMatches(const std::string& folder, std::string_view word) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // the passes open "dico.txt" where they stand
  Dialogue d;
  lexicon::CurrentEntry current;
  if (!dialogue::LookupPass(d.files, word, current)) {
    throw std::runtime_error("search word not in the dictionary");
  }
  const lexicon::Entry target = current.ToEntry();
  const std::string result = dialogue::OpenResultFile(d.files, "listed", lexicon::DICTIONARY_NAME);
  lexicon::PhoneticComparison comparison;
  comparison.PrepareTarget(target.phonetic);
  dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written, true};
  dialogue::SearchPass(d.files, current, comparison, listing);
  d.files.CloseAll();

  // A result line: the match, blanks up to the next zone, the target, CR LF.
  std::vector<std::string> matches;
  // Read and removed before the previous folder is restored, so a relative result name still
  // resolves.
  const std::string lines = ReadWhole(result);
  for (std::size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    // Each line must end with the target. For target "mer", "maire     mer" is cut from 13 to 10
    // characters, then trimmed to "maire". If only blanks remain, npos + 1 wraps to 0 and the line
    // becomes empty.
    std::string line = lines.substr(start, end - start - target.written.size());
    line.erase(line.find_last_not_of(' ') + 1);
    matches.push_back(std::move(line));
  }
  std::filesystem::remove(result);
  std::filesystem::current_path(previous);
  return matches;
}

}  // namespace bench
