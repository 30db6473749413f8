// The dictionary passes in-process, against the bare cost of reading the same file:
// read() calls of READ_BLOCK bytes (the floor the block rule sets) and of 64 KiB (what
// the rule costs). The search pass reports into the screen model with no terminal behind
// it; its pauses get a key at once. The same steps over dictionaries 4 and 16 times the
// size show whether the cost per byte stays flat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/bench_files.h"
#include "console/files/item_reader.h"
#include "console/files/text_files.h"
#include "console/screen/cp437.h"
#include "console/screen/screen.h"
#include "dialogue/dictionary_passes.h"
#include "dialogue/entry_parser.h"
#include "dialogue/match_listing.h"
#include "dialogue/phonetic_comparison.h"

namespace bench {
namespace {

constexpr int LARGE_BLOCK = 64 * 1024;

dialogue::Entry FindTarget(std::string_view word) {
  Dialogue d;
  dialogue::CurrentEntry current;
  if (!dialogue::LookupPass(d.files, word, current)) {
    throw std::runtime_error("word not in the dictionary: " + std::string(word));
  }
  return current.ToEntry();
}

// The written form of the file's last entry, as the parser sees it.
std::string LastWrittenForm(const std::string& dictionary) {
  console::TextFiles files(nullptr);
  files.OpenInput(1, dictionary, 0);
  console::ItemReader& reader = files.Reader(1, 0);
  dialogue::CurrentEntry current;
  for (int i = 0; i < dialogue::ENTRY_COUNT; ++i) current.Take(reader.ReadItemView(0));
  return std::string(current.written());
}

// The context of the JSON report is UTF-8; the dictionary's words are CP437 (zygotène).
std::string Utf8Of(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) text += console::Cp437Glyph(static_cast<std::uint8_t>(c));
  return text;
}

void SetBytes(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
}

void RegisterAll(const BenchFolder& folder) {
  const std::int64_t bytes = folder.BytesOf(1);

  for (int scale : BenchFolder::SCALES) {
    const std::string path = folder.DictionaryOf(scale);
    const std::string x = "/x" + std::to_string(scale);
    const std::int64_t size = folder.BytesOf(scale);
    const std::int64_t lines = folder.LinesOf(scale);
    benchmark::RegisterBenchmark(("floor_128" + x).c_str(), [=](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(ReadBare(path, console::READ_BLOCK));
      SetBytes(state, size);
    });
    benchmark::RegisterBenchmark(("read_64k" + x).c_str(), [=](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(ReadBare(path, LARGE_BLOCK));
      SetBytes(state, size);
    });
    // The item reader alone, over every line of the file.
    benchmark::RegisterBenchmark(("read_items" + x).c_str(), [=](benchmark::State& state) {
      console::TextFiles files(nullptr);
      for (auto _ : state) {
        files.OpenInput(1, path, 0);
        console::ItemReader& reader = files.Reader(1, 0);
        for (std::int64_t i = 0; i < lines; ++i) {
          benchmark::DoNotOptimize(reader.ReadItemView(0).data());
        }
        files.CloseFile(1, 0);
      }
      SetBytes(state, size);
    });
    // The search pass's per-entry step (read, parse, compare, report) over every line.
    benchmark::RegisterBenchmark(("search_step" + x).c_str(), [=](benchmark::State& state) {
      const dialogue::Entry target = FindTarget(SEARCH_WORD);
      Dialogue d;
      dialogue::PhoneticComparison comparison;
      for (auto _ : state) {
        comparison.PrepareTarget(target.phonetic);
        dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
        dialogue::CurrentEntry current;
        d.files.OpenInput(1, path, 0);
        console::ItemReader& reader = d.files.Reader(1, 0);
        for (std::int64_t i = 0; i < lines; ++i) {
          current.Take(reader.ReadItemView(0));
          if (comparison.CompareEntry(current.phonetic())) listing.ReportMatch(current.written());
        }
        d.files.CloseAll();
      }
      SetBytes(state, size);
    });
  }

  benchmark::RegisterBenchmark("search_pass", [=](benchmark::State& state) {
    const dialogue::Entry target = FindTarget(SEARCH_WORD);
    Dialogue d;
    dialogue::PhoneticComparison comparison;
    for (auto _ : state) {
      comparison.PrepareTarget(target.phonetic);
      d.screen.ClearScreen();
      dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
      dialogue::CurrentEntry current;
      dialogue::SearchPass(d.files, current, comparison, listing);
      d.files.CloseAll();
    }
    SetBytes(state, bytes);
  });

  // The lookup that starts a search for the search word: part of the terminal figure.
  benchmark::RegisterBenchmark("lookup_search_word", [=](benchmark::State& state) {
    Dialogue d;
    for (auto _ : state) {
      dialogue::CurrentEntry current;
      if (!dialogue::LookupPass(d.files, SEARCH_WORD, current)) state.SkipWithError("not found");
      d.files.CloseAll();
    }
  });

  const std::string last = LastWrittenForm(folder.DictionaryOf(1));
  benchmark::AddCustomContext("lookup_word", Utf8Of(last));
  benchmark::RegisterBenchmark("lookup_pass", [=](benchmark::State& state) {
    Dialogue d;
    for (auto _ : state) {
      dialogue::CurrentEntry current;
      if (!dialogue::LookupPass(d.files, last, current)) state.SkipWithError("not found");
      d.files.CloseAll();
    }
    SetBytes(state, bytes);
  });
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::BenchFolder folder(bench::ShippedDictionary());
  benchmark::AddCustomContext("dictionary", folder.stand_in() ? "stand-in" : "shipped");
  benchmark::AddCustomContext("dictionary_bytes", std::to_string(folder.BytesOf(1)));
  benchmark::AddCustomContext("search_word", std::string(bench::SEARCH_WORD));
  // The passes open "dico.txt" in the current folder.
  if (chdir(folder.FolderOf(1).c_str()) != 0) return 1;
  bench::RegisterAll(folder);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
