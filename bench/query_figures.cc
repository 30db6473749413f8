// Figures of the command line's queries on both shipped dictionaries (data/dico.txt and
// data/lexicon.tsv), the real program from start to exit:
//  - one word (`voxibar -d FILE bon`) and one word's table (`-t bon`);
//  - the whole lexicon's table (`-t -a`), its ratio to the one-word run, and its peak
//    resident memory per entry;
//  - the same whole table's cost growth from dico.txt to lexicon.tsv, per entry.
// Prints one JSON object with the samples' medians.
//
//   query_figures [--runs=N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"

extern char** environ;

namespace {

struct Ran {
  double ms;
  long peak_kb;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "query_figures: %s\n", what.c_str());
  std::exit(1);
}

// The program run with args, its output to /dev/null: the milliseconds from its start to
// its end, and its peak resident memory.
Ran TimeRun(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> text{VOXIBAR_BINARY};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  using namespace std::chrono;
  const auto start = steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) Fail("cannot start");
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double ms = duration<double, std::milli>(steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the program failed: " + args.back());
  return {ms, usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
  std::size_t entries;
  double word_ms, word_table_ms, whole_table_ms;
  long whole_peak_kb;
};

Figures Measure(const std::string& dictionary, int runs) {
  Figures f{lexicon::LoadLexicon(dictionary).size(), 0, 0, 0, 0};
  std::vector<double> word, word_table, whole;
  TimeRun({"-d", dictionary, "bon"});  // the program's pages in memory
  for (int r = 0; r < runs; ++r) {
    word.push_back(TimeRun({"-d", dictionary, "bon"}).ms);
    word_table.push_back(TimeRun({"-d", dictionary, "-t", "bon"}).ms);
  }
  for (int r = 0; r < std::max(3, runs / 5); ++r) {
    const Ran ran = TimeRun({"-d", dictionary, "-t", "-a"});
    whole.push_back(ran.ms);
    f.whole_peak_kb = std::max(f.whole_peak_kb, ran.peak_kb);
  }
  f.word_ms = Median(word);
  f.word_table_ms = Median(word_table);
  f.whole_table_ms = Median(whole);
  return f;
}

void Print(const char* name, const Figures& f, bool last) {
  std::printf("  \"%s\": {\"entries\": %zu, \"word_ms\": %.2f, \"word_table_ms\": %.2f, "
              "\"whole_table_ms\": %.1f, \"whole_to_word\": %.1f, \"whole_to_word_table\": %.1f, "
              "\"whole_peak_bytes_per_entry\": %.0f}%s\n",
              name, f.entries, f.word_ms, f.word_table_ms, f.whole_table_ms,
              f.whole_table_ms / f.word_ms, f.whole_table_ms / f.word_table_ms,
              static_cast<double>(f.whole_peak_kb) * 1024 / static_cast<double>(f.entries),
              last ? "" : ",");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--runs=")) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else {
      Fail("unknown argument " + arg);
    }
  }
  const Figures dico = Measure(VOXIBAR_SOURCE_DIR "/data/dico.txt", runs);
  const Figures table = Measure(VOXIBAR_SOURCE_DIR "/data/lexicon.tsv", runs);
  std::printf("{\n");
  Print("dico.txt", dico, false);
  Print("lexicon.tsv", table, false);
  std::printf("  \"growth_per_entry\": %.2f\n",
              (table.whole_table_ms / static_cast<double>(table.entries)) /
                  (dico.whole_table_ms / static_cast<double>(dico.entries)));
  std::printf("}\n");
  return 0;
}
