// The command line's dictionaries read in-process, from memory and from the file: the
// full lexicon table against dico.txt (the bytes per second of each reader, and what the
// lexicon costs over dico.txt for the 14.5 times the bytes), and the neighbour index built
// on each (the links between phonetic forms one phoneme apart), so that a change to a
// reader or to the links shows apart from the program's start and its output.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_files.h"
#include "input/block_source.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"

namespace bench {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

const std::string& FileOf(int which) {
  static const std::string dico = ShippedDictionary();
  static const std::string table = ShippedLexicon();
  return which == 0 ? dico : table;
}

const char* NameOf(int which) { return which == 0 ? "dico.txt" : "lexicon.tsv"; }

// From memory: the reader's own work, the format told from the bytes as from a file.
void BM_ReadFromMemory(benchmark::State& state) {
  const std::string bytes = Contents(FileOf(static_cast<int>(state.range(0))));
  std::size_t entries = 0;
  for (auto _ : state) {
    input::MemoryBlockSource source(bytes);
    const lexicon::Lexicon lexicon = lexicon::ReadLexicon(source, "bench");
    entries = lexicon.size();
    benchmark::DoNotOptimize(entries);
  }
  state.SetLabel(NameOf(static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From the file, as the command line opens it.
void BM_LoadFile(benchmark::State& state) {
  const std::string& path = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(lexicon::LoadLexicon(path).size());
  state.SetLabel(NameOf(static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Contents(path).size()));
}
BENCHMARK(BM_LoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The neighbour index of the whole dictionary, built once as the whole lexicon's counts
// build it.
void BM_NeighbourIndex(benchmark::State& state) {
  const lexicon::Lexicon lexicon = lexicon::LoadLexicon(FileOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    const lexicon::LexiconIndex index(lexicon, lexicon::Rule::NEIGHBOUR);
    benchmark::DoNotOptimize(&index);
  }
  state.SetLabel(NameOf(static_cast<int>(state.range(0))));
  state.counters["entries"] = static_cast<double>(lexicon.size());
}
BENCHMARK(BM_NeighbourIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
