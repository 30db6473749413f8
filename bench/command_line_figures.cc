// Figures of the command-line mode on the shipped dictionary, all taken in one run:
//  - the neighbour count of every written form in-process, by the index (built once, then
//    one count per word) against a scan of the whole dictionary per word; the scan is
//    timed on every SCAN_STEP-th word and its cost per word taken for all of them, as
//    scanning for all 70646 would take minutes per repetition;
//  - the real program from start to exit: one word (`voxibar bon`), and the whole lexicon
//    (`voxibar --rule=neighbour --count -` fed every written form);
//  - the suggestions for words not found: in-process, the spelling index built once and
//    asked for random words against the look at every entry per word (timed on a
//    sample, as the scan above); and the real program fed UNKNOWN_WORDS random words
//    against the same run fed as many written forms, the two runs taken in turn and
//    their ratio pair by pair;
//  - the full lexicon (data/lexicon.tsv) against dico.txt: one word on each, taken in
//    turn and their ratio pair by pair, with the files' sizes; the lexicon's whole
//    neighbour counts against its one word; the peak memory of each run (the kernel's
//    count of the child's resident pages).
// Prints one JSON object with every sample and its median.
//
//   command_line_figures [--repetitions=N] [--runs=N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "command_line/spelling_index.h"
#include "command_line/spelling_suggestions.h"
#include "command_line/word_encoding.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"
#include "lexicon/word_matches.h"

extern char** environ;

namespace bench {
namespace {

constexpr std::size_t SCAN_STEP = 50;
constexpr const char* PEAK_OF = "--peak-of";
constexpr std::size_t UNKNOWN_WORDS = 10000;
// Of the random words, those the look at every entry is timed on.
constexpr std::size_t SUGGEST_SCAN_SAMPLE = 100;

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

// The program run with args, standard input from input_path (or /dev/null), output and
// messages to /dev/null; the milliseconds from its start to its end. It must end with
// status. program is the one measured unless another is named.
double TimeRun(const std::vector<std::string>& args, const std::string& input_path,
               int status_wanted = 0, const std::string& program = VOXIBAR_BINARY) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> text{VOXIBAR_BINARY};
  text.insert(text.end(), args.begin(), args.end());
  text[0] = program;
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != status_wanted) {
    Fail("the program failed: " + args.back());
  }
  return ms;
}

// The kernel counts, in a child's peak, the pages of the process it was started from, so a
// run's peak is taken by a small process of this program started for it (PeakOf below),
// whose own pages are few: the peak resident memory of the program run with args, in KiB.
double PeakKb(const std::vector<std::string>& args, const std::string& input_path,
              const std::string& out) {
  std::vector<std::string> helper{PEAK_OF, out};
  helper.insert(helper.end(), args.begin(), args.end());
  TimeRun(helper, input_path, 0, "/proc/self/exe");
  std::ifstream in(out);
  double kb = 0;
  if (!(in >> kb)) Fail("no peak measured");
  return kb;
}

// Random lower-case words of 4 to 12 letters, one a line, none of them a written form.
std::vector<std::string> RandomWords(const lexicon::Lexicon& lexicon) {
  std::mt19937 random(21);
  lexicon::LexiconIndex index(lexicon, lexicon::Rule::HOMOPHONE);
  std::vector<std::string> words;
  while (words.size() < UNKNOWN_WORDS) {
    std::string word(4 + random() % 9, ' ');
    for (char& c : word) c = static_cast<char>('a' + random() % 26);
    if (!index.Count(lexicon::Query::Word(word))) words.push_back(word);
  }
  return words;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  std::ofstream(path, std::ios::binary) << text;
}

int Run(int repetitions, int runs) {
  const BenchFolder folder(ShippedDictionary());
  const std::string dictionary = folder.DictionaryOf(1);
  const lexicon::Lexicon lexicon = lexicon::LoadLexicon(dictionary);
  const std::size_t n = lexicon.size();

  // In-process: the index for every word, the scan for a sample; their answers agree.
  std::vector<double> index_ms, scan_word_ms;
  std::vector<std::size_t> counts(n);
  for (int r = 0; r < repetitions; ++r) {
    const double start = NowMs();
    lexicon::LexiconIndex index(lexicon, lexicon::Rule::NEIGHBOUR);
    for (std::size_t e = 0; e < n; ++e)
      counts[e] = index.Count(lexicon::Query::Word(lexicon.Written(e))).value_or(0);
    index_ms.push_back(NowMs() - start);
  }
  lexicon::Matches matches;
  std::size_t scanned = 0;
  for (int r = 0; r < std::max(1, repetitions / 3); ++r) {
    scanned = 0;
    const double start = NowMs();
    for (std::size_t e = 0; e < n; e += SCAN_STEP, ++scanned) {
      lexicon::ScanMatches(lexicon, lexicon::Rule::NEIGHBOUR,
                           lexicon::Query::Word(lexicon.Written(e)), matches);
      if (matches.entries.size() != counts[e]) Fail("index and scan disagree");
    }
    scan_word_ms.push_back((NowMs() - start) / static_cast<double>(scanned));
  }

  // The real program: the words as a user feeds them, in UTF-8, one per line.
  const std::string words_path = folder.path() + "/words.txt";
  {
    std::string words;
    for (std::size_t e = 0; e < n; ++e) {
      command_line::AppendUtf8FromCp437(words, lexicon.Written(e));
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

  // Suggestions in-process: the index built and asked for every random word, the look at
  // every entry for a sample of them; their answers agree.
  const std::vector<std::string> unknown = RandomWords(lexicon);
  std::vector<double> spelling_build_ms, spelling_word_us, spelling_scan_ms;
  for (int r = 0; r < repetitions; ++r) {
    const double start = NowMs();
    command_line::SpellingIndex index(lexicon);
    const double built = NowMs();
    std::size_t suggested = 0;
    for (const std::string& word : unknown) suggested += index.Suggest(word).size();
    spelling_build_ms.push_back(built - start);
    spelling_word_us.push_back((NowMs() - built) * 1000 / static_cast<double>(unknown.size()));
    if (r == 0 && suggested == 0) Fail("no suggestion for any random word");
  }
  {
    command_line::SpellingIndex index(lexicon);
    for (int r = 0; r < std::max(1, repetitions / 3); ++r) {
      const double start = NowMs();
      for (std::size_t i = 0; i < SUGGEST_SCAN_SAMPLE; ++i) {
        if (command_line::SuggestSpellings(lexicon, unknown[i]) != index.Suggest(unknown[i])) {
          Fail("spelling index and scan disagree on " + unknown[i]);
        }
      }
      // The index's share of that loop is a few microseconds a word: left in.
      spelling_scan_ms.push_back((NowMs() - start) / SUGGEST_SCAN_SAMPLE);
    }
  }

  // The real program: as many written forms, spread over the dictionary, as random words.
  std::vector<std::string> known;
  for (std::size_t i = 0; i < UNKNOWN_WORDS; ++i) {
    std::string word;
    command_line::AppendUtf8FromCp437(word, lexicon.Written(i * n / UNKNOWN_WORDS));
    known.push_back(word);
  }
  const std::string known_path = folder.path() + "/known.txt";
  const std::string unknown_path = folder.path() + "/unknown.txt";
  WriteLines(known_path, known);
  WriteLines(unknown_path, unknown);
  std::vector<double> known_ms, unknown_ms, unknown_ratio;
  const std::vector<std::string> count_args{"-d", dictionary, "--count", "-"};
  for (int r = 0; r < repetitions; ++r) {
    known_ms.push_back(TimeRun(count_args, known_path));
    unknown_ms.push_back(TimeRun(count_args, unknown_path, 1));
    unknown_ratio.push_back(unknown_ms.back() / known_ms.back());
  }

  // The full lexicon against dico.txt, both as shipped (the stand-in has no lexicon).
  const std::string lexicon_path = ShippedLexicon();
  const lexicon::Lexicon full = lexicon::LoadLexicon(lexicon_path);
  const std::string lexicon_words_path = folder.path() + "/lexicon_words.txt";
  {
    std::string words;
    for (std::size_t e = 0; e < full.size(); ++e) {
      words += full.Written(e);
      words += '\n';
    }
    std::ofstream(lexicon_words_path, std::ios::binary) << words;
  }
  const std::string dico_path = ShippedDictionary();
  std::vector<double> lexicon_single_ms, dico_single_ms, lexicon_single_ratio, lexicon_whole_ms,
      lexicon_whole_ratio, dico_whole_ms;
  std::vector<double> lexicon_single_kb, dico_single_kb, lexicon_whole_kb, dico_whole_kb;
  const std::vector<std::string> lexicon_one{"-d", lexicon_path, "bon"};
  const std::vector<std::string> dico_one{"-d", dico_path, "bon"};
  const std::vector<std::string> lexicon_all{"-d", lexicon_path, "--rule=neighbour", "--count",
                                             "-"};
  const std::vector<std::string> dico_all{"-d", dico_path, "--rule=neighbour", "--count", "-"};
  TimeRun(lexicon_one, "/dev/null");
  for (int r = 0; r < runs; ++r) {
    lexicon_single_ms.push_back(TimeRun(lexicon_one, "/dev/null"));
    dico_single_ms.push_back(TimeRun(dico_one, "/dev/null"));
    lexicon_single_ratio.push_back(lexicon_single_ms.back() / dico_single_ms.back());
  }
  const std::string peak_path = folder.path() + "/peak.txt";
  for (int r = 0; r < repetitions; ++r) {
    const double one = TimeRun(lexicon_one, "/dev/null");
    lexicon_whole_ms.push_back(TimeRun(lexicon_all, lexicon_words_path));
    lexicon_whole_ratio.push_back(lexicon_whole_ms.back() / one);
    dico_whole_ms.push_back(TimeRun(dico_all, words_path));
    lexicon_single_kb.push_back(PeakKb(lexicon_one, "/dev/null", peak_path));
    dico_single_kb.push_back(PeakKb(dico_one, "/dev/null", peak_path));
    lexicon_whole_kb.push_back(PeakKb(lexicon_all, lexicon_words_path, peak_path));
    dico_whole_kb.push_back(PeakKb(dico_all, words_path, peak_path));
  }

  std::printf("{\n");
  std::printf(
      "  \"lexicon\": {\"entries\": %zu, \"dico_entries\": %zu, \"bytes\": %ju, "
      "\"dico_bytes\": %ju,\n",
      full.size(), lexicon::LoadLexicon(dico_path).size(),
      static_cast<std::uintmax_t>(std::filesystem::file_size(lexicon_path)),
      static_cast<std::uintmax_t>(std::filesystem::file_size(dico_path)));
  std::printf("    \"single_run_ms\": %s,\n", Samples(lexicon_single_ms).c_str());
  std::printf("    \"dico_single_run_ms\": %s,\n", Samples(dico_single_ms).c_str());
  std::printf("    \"single_ratio\": %s,\n", Samples(lexicon_single_ratio).c_str());
  std::printf("    \"whole_run_ms\": %s,\n", Samples(lexicon_whole_ms).c_str());
  std::printf("    \"whole_ratio\": %s,\n", Samples(lexicon_whole_ratio).c_str());
  std::printf("    \"dico_whole_run_ms\": %s,\n", Samples(dico_whole_ms).c_str());
  std::printf("    \"single_peak_kb\": %s,\n", Samples(lexicon_single_kb).c_str());
  std::printf("    \"dico_single_peak_kb\": %s,\n", Samples(dico_single_kb).c_str());
  std::printf("    \"whole_peak_kb\": %s,\n", Samples(lexicon_whole_kb).c_str());
  std::printf("    \"dico_whole_peak_kb\": %s},\n", Samples(dico_whole_kb).c_str());
  std::printf("  \"dictionary\": \"%s\",\n", folder.stand_in() ? "stand-in" : "shipped");
  std::printf("  \"words\": %zu,\n", n);
  std::printf("  \"scan_sample\": %zu,\n", scanned);
  std::printf("  \"index_all_ms\": %s,\n", Samples(index_ms).c_str());
  std::printf("  \"scan_per_word_ms\": %s,\n", Samples(scan_word_ms).c_str());
  std::printf("  \"single_run_ms\": %s,\n", Samples(single_ms).c_str());
  std::printf("  \"whole_run_ms\": %s,\n", Samples(whole_ms).c_str());
  std::printf("  \"unknown_words\": %zu,\n", unknown.size());
  std::printf("  \"spelling_index_build_ms\": %s,\n", Samples(spelling_build_ms).c_str());
  std::printf("  \"spelling_index_word_us\": %s,\n", Samples(spelling_word_us).c_str());
  std::printf("  \"spelling_scan_word_ms\": %s,\n", Samples(spelling_scan_ms).c_str());
  std::printf("  \"known_run_ms\": %s,\n", Samples(known_ms).c_str());
  std::printf("  \"unknown_run_ms\": %s,\n", Samples(unknown_ms).c_str());
  std::printf("  \"unknown_ratio\": %s\n", Samples(unknown_ratio).c_str());
  std::printf("}\n");
  return 0;
}

// The peak mode: the program run with the arguments after out, on this process's own
// standard streams; its peak resident memory in KiB written to out, its status returned.
int PeakOf(int argc, char** argv) {
  std::vector<char*> args{const_cast<char*>(VOXIBAR_BINARY)};
  for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 127;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  std::ofstream(argv[2]) << usage.ru_maxrss << '\n';
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == bench::PEAK_OF) return bench::PeakOf(argc, argv);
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
