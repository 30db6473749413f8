// The dictionary passes in-process, against the bare cost of reading the same file:
// read() calls of READ_BLOCK bytes (the floor the block rule sets) and of 64 KiB (what
// the rule costs). The search pass reports into the screen model with no terminal behind
// it; its pauses get a key at once. The same passes over blocks served from memory show
// the program's own work per entry without the host's cost per block, and the same steps
// over dictionaries 4 and 16 times the size show whether the cost per byte stays flat.
// Last, the frames of that search as the presenter diffs them for the terminal: every row
// of the grid, or only the rows the screen says changed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/bench_files.h"
#include "input/item_reader.h"
#include "console/files/text_files.h"
#include "encoding/cp437.h"
#include "console/screen/screen.h"
#include "console/terminal/presenter.h"
#include "console/terminal/terminal_caps.h"
#include "dialogue/dictionary_passes.h"
#include "lexicon/entry_parser.h"
#include "dialogue/match_listing.h"
#include "lexicon/phonetic_comparison.h"

namespace bench {
namespace {

constexpr int LARGE_BLOCK = 64 * 1024;

lexicon::Entry FindTarget(std::string_view word) {
  Dialogue d;
  lexicon::CurrentEntry current;
  if (!dialogue::LookupPass(d.files, word, current)) {
    throw std::runtime_error("word not in the dictionary: " + std::string(word));
  }
  return current.ToEntry();
}

// The written form of the file's last entry, as the parser sees it.
std::string LastWrittenForm(const std::string& dictionary) {
  console::TextFiles files(nullptr);
  files.OpenInput(1, dictionary, 0);
  input::ItemReader& reader = files.Reader(1, 0);
  lexicon::CurrentEntry current;
  for (int i = 0; i < lexicon::ENTRY_COUNT; ++i) current.Take(reader.ReadItemView());
  return std::string(current.written());
}

// The context of the JSON report is UTF-8; the dictionary's words are CP437 (été).
std::string Utf8Of(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) text += encoding::Cp437Glyph(static_cast<std::uint8_t>(c));
  return text;
}

void SetBytes(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
}

// Serves text in blocks and does nothing with them: what the blocks cost a pass from
// memory, to be taken off its time.
std::int64_t CopyBlocks(std::string_view text) {
  MemoryBlocks blocks(text);
  std::array<char, input::READ_BLOCK> block;
  std::int64_t total = 0;
  for (;;) {
    const input::FetchResult got = blocks.Fetch(block);
    benchmark::DoNotOptimize(block.data());
    if (got.count == 0) return total;
    total += got.count;
  }
}

// Every grid the screen presents, with the rows it named as changed.
class FrameRecorder : public console::Display {
 public:
  void Present(const console::Grid& grid, console::RowSet changed) override {
    frames.emplace_back(grid, changed);
  }
  void Beep() override {}
  std::vector<std::pair<console::Grid, console::RowSet>> frames;
};

// The frames of a whole search for word, from its heading to the finished message.
std::vector<std::pair<console::Grid, console::RowSet>> SearchFrames(std::string_view word) {
  const lexicon::Entry target = FindTarget(word);
  FrameRecorder recorder;
  Dialogue d;
  d.screen = console::Screen(&recorder);
  lexicon::PhoneticComparison comparison;
  comparison.PrepareTarget(target.phonetic);
  d.screen.ClearScreen();
  dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
  lexicon::CurrentEntry current;
  dialogue::SearchPass(d.files, current, comparison, listing);
  d.files.CloseAll();
  return std::move(recorder.frames);
}

// Renders each frame against the one before, as the terminal does; items are frames. The
// frames are made before the clock runs, so that what is timed is the diff and its bytes,
// not copies of grids.
void RenderFrames(benchmark::State& state,
                  const std::vector<std::pair<console::Grid, console::RowSet>>& frames,
                  bool changed_rows_only) {
  console::TerminalCaps caps = console::LoadTerminalCaps("xterm-256color", -1);
  caps.utf8 = true;
  std::vector<console::Frame> shown;
  shown.reserve(frames.size());
  for (const auto& [grid, changed] : frames) shown.push_back({grid, console::Viewport{}});
  for (auto _ : state) {
    for (std::size_t k = 1; k < frames.size(); ++k) {
      const console::RowSet changed = changed_rows_only ? frames[k].second : console::ALL_ROWS;
      benchmark::DoNotOptimize(console::Render(&shown[k - 1], shown[k], caps, changed));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames.size() - 1));
}

void RegisterAll(const BenchFolder& folder) {
  const std::int64_t bytes = folder.BytesOf(1);

  for (int scale : BenchFolder::SCALES) {
    const std::string path = folder.DictionaryOf(scale);
    const std::string x = "/x" + std::to_string(scale);
    const std::int64_t size = folder.BytesOf(scale);
    const std::int64_t lines = folder.LinesOf(scale);
    benchmark::RegisterBenchmark(("floor_128" + x).c_str(), [=](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(ReadBare(path, input::READ_BLOCK));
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
        input::ItemReader& reader = files.Reader(1, 0);
        for (std::int64_t i = 0; i < lines; ++i) {
          benchmark::DoNotOptimize(reader.ReadItemView().data());
        }
        files.CloseFile(1, 0);
      }
      SetBytes(state, size);
    });
    // The search pass's per-entry step (read, parse, compare, report) over every line.
    benchmark::RegisterBenchmark(("search_step" + x).c_str(), [=](benchmark::State& state) {
      const lexicon::Entry target = FindTarget(SEARCH_WORD);
      Dialogue d;
      lexicon::PhoneticComparison comparison;
      for (auto _ : state) {
        comparison.PrepareTarget(target.phonetic);
        dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
        lexicon::CurrentEntry current;
        d.files.OpenInput(1, path, 0);
        input::ItemReader& reader = d.files.Reader(1, 0);
        for (std::int64_t i = 0; i < lines; ++i) {
          current.Take(reader.ReadItemView());
          if (comparison.CompareEntry(current.phonetic())) listing.ReportMatch(current.written());
        }
        d.files.CloseAll();
      }
      SetBytes(state, size);
    });
  }

  // The bare reads the lookup of the search word makes: with the search pass's floor, the
  // floor of a whole search.
  const std::string text = ReadWhole(folder.DictionaryOf(1));
  const std::int64_t looked_up = BytesLookedUp(text, SEARCH_WORD);
  benchmark::AddCustomContext("search_word_lookup_bytes", std::to_string(looked_up));
  const std::string path = folder.DictionaryOf(1);
  benchmark::RegisterBenchmark("floor_128_lookup_search_word", [=](benchmark::State& state) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(ReadBare(path, input::READ_BLOCK, looked_up));
    }
  });

  // From memory: the blocks alone, the item reader alone, then both passes over them.
  benchmark::RegisterBenchmark("memory_blocks", [=](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CopyBlocks(text));
    SetBytes(state, bytes);
  });
  benchmark::RegisterBenchmark("memory_read_items", [=](benchmark::State& state) {
    for (auto _ : state) {
      MemoryReader memory(text);
      memory.reader.ReadItems(lexicon::ENTRY_COUNT, [](std::string_view item) {
        benchmark::DoNotOptimize(item.size());
        return true;
      });
    }
    SetBytes(state, bytes);
  });
  benchmark::RegisterBenchmark("memory_search_pass", [=](benchmark::State& state) {
    const lexicon::Entry target = FindTarget(SEARCH_WORD);
    Dialogue d;
    lexicon::PhoneticComparison comparison;
    lexicon::CurrentEntry start;
    start.Take("xx" + target.phonetic + "/" + target.written);
    for (auto _ : state) {
      comparison.PrepareTarget(target.phonetic);
      d.screen.ClearScreen();
      dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
      MemoryReader memory(text);
      dialogue::SearchEntries(memory.reader, start, comparison, listing, 0);
    }
    SetBytes(state, bytes);
  });

  benchmark::RegisterBenchmark("search_pass", [=](benchmark::State& state) {
    const lexicon::Entry target = FindTarget(SEARCH_WORD);
    Dialogue d;
    lexicon::PhoneticComparison comparison;
    for (auto _ : state) {
      comparison.PrepareTarget(target.phonetic);
      d.screen.ClearScreen();
      dialogue::MatchListing listing{d.screen, d.keyboard, d.files, target.written};
      lexicon::CurrentEntry current;
      dialogue::SearchPass(d.files, current, comparison, listing);
      d.files.CloseAll();
    }
    SetBytes(state, bytes);
  });

  // The lookup that starts a search for the search word: part of the terminal figure.
  benchmark::RegisterBenchmark("lookup_search_word", [=](benchmark::State& state) {
    Dialogue d;
    for (auto _ : state) {
      lexicon::CurrentEntry current;
      if (!dialogue::LookupPass(d.files, SEARCH_WORD, current)) state.SkipWithError("not found");
      d.files.CloseAll();
    }
  });

  const std::string last = LastWrittenForm(folder.DictionaryOf(1));
  benchmark::AddCustomContext("lookup_word", Utf8Of(last));
  benchmark::RegisterBenchmark("lookup_pass", [=](benchmark::State& state) {
    Dialogue d;
    for (auto _ : state) {
      lexicon::CurrentEntry current;
      if (!dialogue::LookupPass(d.files, last, current)) state.SkipWithError("not found");
      d.files.CloseAll();
    }
    SetBytes(state, bytes);
  });
  benchmark::RegisterBenchmark("memory_lookup_pass", [=](benchmark::State& state) {
    for (auto _ : state) {
      MemoryReader memory(text);
      lexicon::CurrentEntry current;
      if (!dialogue::LookupEntries(memory.reader, last, current, 0)) state.SkipWithError("not found");
    }
    SetBytes(state, bytes);
  });

  const auto frames = SearchFrames(SEARCH_WORD);
  benchmark::AddCustomContext("search_frames", std::to_string(frames.size() - 1));
  benchmark::RegisterBenchmark("frames_every_row", [=](benchmark::State& state) {
    RenderFrames(state, frames, false);
  });
  benchmark::RegisterBenchmark("frames_changed_rows", [=](benchmark::State& state) {
    RenderFrames(state, frames, true);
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
