// Figures of the command-line mode on the shipped dictionary, all taken in one run:
//  - the neighbour count of every written form in-process, by the index (built once, then
//    one count per word) against a scan of the whole dictionary per word; the scan is
//    timed on every SCAN_STEP-th word and its cost per word taken for all of them, as
//    scanning for all 70646 would take minutes per repetition;
//  - the real program from start to exit: one word (`voxibar bon`), and the whole lexicon
//    (`voxibar --rule=neighbour --count -` fed every written form).
// Prints one JSON object with every sample and its median.
//
//   command_line_figures [--repetitions=N] [--runs=N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "dialogue/lexicon.h"
#include "dialogue/lexicon_index.h"
#include "dialogue/word_encoding.h"
#include "dialogue/word_matches.h"

extern char** environ;

namespace bench {
namespace {

constexpr std::size_t SCAN_STEP = 50;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Samples(const std::vector<double>& values) {
  std::ostringstream s;
  s << "{\"median\": " << Median(values) << ", \"samples\": [";
  for (std::size_t i = 0; i < values.size(); ++i) s << (i ? ", " : "") << values[i];
  return s.str() + "]}";
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "command_line_figures: %s\n", what.c_str());
  std::exit(1);
}

// The program run with args, standard input from input_path (or /dev/null), output to
// /dev/null; the milliseconds from its start to its end.
double TimeRun(const std::vector<std::string>& args, const std::string& input_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> text{VOXIBAR_BINARY};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const double start = NowMs();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    Fail("cannot start " + text[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = NowMs() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the program failed: " + args.back());
  return ms;
}

int Run(int repetitions, int runs) {
  const BenchFolder folder(ShippedDictionary());
  const std::string dictionary = folder.DictionaryOf(1);
  const dialogue::Lexicon lexicon = dialogue::LoadLexicon(dictionary);
  const std::size_t n = lexicon.size();

  // In-process: the index for every word, the scan for a sample; their answers agree.
  std::vector<double> index_ms, scan_word_ms;
  std::vector<std::size_t> counts(n);
  for (int r = 0; r < repetitions; ++r) {
    const double start = NowMs();
    dialogue::LexiconIndex index(lexicon, dialogue::Rule::NEIGHBOUR);
    for (std::size_t e = 0; e < n; ++e) counts[e] = index.Count(lexicon.Written(e)).value_or(0);
    index_ms.push_back(NowMs() - start);
  }
  dialogue::Matches matches;
  std::size_t scanned = 0;
  for (int r = 0; r < std::max(1, repetitions / 3); ++r) {
    scanned = 0;
    const double start = NowMs();
    for (std::size_t e = 0; e < n; e += SCAN_STEP, ++scanned) {
      dialogue::ScanMatches(lexicon, dialogue::Rule::NEIGHBOUR, lexicon.Written(e), matches);
      if (matches.entries.size() != counts[e]) Fail("index and scan disagree");
    }
    scan_word_ms.push_back((NowMs() - start) / static_cast<double>(scanned));
  }

  // The real program: the words as a user feeds them, in UTF-8, one per line.
  const std::string words_path = folder.path() + "/words.txt";
  {
    std::string words;
    for (std::size_t e = 0; e < n; ++e) {
      dialogue::AppendUtf8FromCp437(words, lexicon.Written(e));
      words += '\n';
    }
    std::ofstream(words_path, std::ios::binary) << words;
  }
  std::vector<double> single_ms, whole_ms;
  TimeRun({"-d", dictionary, "bon"}, "/dev/null");  // the program's pages in memory
  for (int r = 0; r < runs; ++r)
    single_ms.push_back(TimeRun({"-d", dictionary, "bon"}, "/dev/null"));
  for (int r = 0; r < repetitions; ++r) {
    whole_ms.push_back(TimeRun({"-d", dictionary, "--rule=neighbour", "--count", "-"}, words_path));
  }

  std::printf("{\n");
  std::printf("  \"dictionary\": \"%s\",\n", folder.stand_in() ? "stand-in" : "shipped");
  std::printf("  \"words\": %zu,\n", n);
  std::printf("  \"scan_sample\": %zu,\n", scanned);
  std::printf("  \"index_all_ms\": %s,\n", Samples(index_ms).c_str());
  std::printf("  \"scan_per_word_ms\": %s,\n", Samples(scan_word_ms).c_str());
  std::printf("  \"single_run_ms\": %s,\n", Samples(single_ms).c_str());
  std::printf("  \"whole_run_ms\": %s\n", Samples(whole_ms).c_str());
  std::printf("}\n");
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  int repetitions = 9, runs = 31;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--repetitions=", 0) == 0) {
      repetitions = std::max(1, std::atoi(arg.c_str() + 14));
    } else if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else {
      std::fprintf(stderr, "usage: %s [--repetitions=N] [--runs=N]\n", argv[0]);
      return 2;
    }
  }
  return bench::Run(repetitions, runs);
}
