// Times the real program on a pseudo-terminal, its output read back through the terminal
// emulator of the end-to-end harness: a whole search from Enter at the word prompt to the
// finished message (keys for every pause typed ahead) with the bytes it sent, key echo
// latency, processor time while a pause waits, wake-ups while the program waits at a pause
// and at each prompt, peak resident memory and start-up time.
// Prints one JSON object with every sample and its median.
//
//   terminal_figures [--searches=N] [--keys=N] [--pauses=N] [--starts=N] [--program=PATH]
//
// --program times another build of the program (to compare two builds side by side).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "dialogue/match_listing.h"
#include "dialogue/screen_texts.h"
#include "tests/support/pty_session.h"

namespace bench {
namespace {

using dialogue::text::CHOICE;
using dialogue::text::FINISHED;
using dialogue::text::PAUSE_LINE;
using dialogue::text::SAVE_QUESTION;
using dialogue::text::SEARCH_HEADING;
using dialogue::text::TITLE;

const std::string ENTER_NO_SAVE = "\rn";  // Enter at the word prompt, n to the save question

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Require(const testing::AssertionResult& result, const char* step) {
  if (result) return;
  std::fprintf(stderr, "terminal_figures: %s: %s\n", step, result.message());
  std::exit(1);
}

// The row just above the cursor reads text and the cursor is at column 1: a message shown
// and its line ended. Cheap enough to test after every chunk of output.
testing::AssertionResult ShownAboveCursor(e2e::PtySession& s, std::string_view text,
                                          int rows_above = 1) {
  return s.WaitFor(
      [&] {
        const auto [row, column] = s.Cursor();
        return column == 1 && row > rows_above && s.Row(row - rows_above) == text;
      },
      std::string(text));
}

// Types word at the word prompt and waits for its echo.
void TypeWord(e2e::PtySession& s, std::string_view word) {
  s.Send(word);
  const int column = 3 + static_cast<int>(word.size());
  Require(s.WaitFor(
              [&] {
                return s.Cursor() == std::pair{6, column} && s.CursorVisible();
              },
              "the typed word"),
          "typing the word");
}

// Processor time the process has used, in ms (the scheduler's count, in ns).
double ProcessorMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return static_cast<double>(ns) / 1e6;
}

// Context switches of all the process's threads so far. Each is a time a thread stopped
// running, so while the program waits they count its wake-ups.
long long ContextSwitches(pid_t pid) {
  long long total = 0;
  std::error_code ignored;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line)) {
      for (const char* field : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        if (line.rfind(field, 0) == 0) total += std::atoll(line.c_str() + std::strlen(field));
      }
    }
  }
  return total;
}

// Wake-ups per second while the program waits with nothing arriving, over wait_ms once
// its output has settled.
double WakeUpsPerSecond(e2e::PtySession& s, int wait_ms) {
  Require(s.Settle(100), "a quiet wait");
  const long long before = ContextSwitches(s.pid());
  const double wall = NowMs();
  s.Pump(wait_ms);
  return static_cast<double>(ContextSwitches(s.pid()) - before) * 1000 / (NowMs() - wall);
}

// The process's peak resident memory so far, in KiB.
long long PeakResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return -1;
}

class Json {
 public:
  void Number(const std::string& name, double value) {
    std::ostringstream s;
    s << value;
    fields_.emplace_back(name, s.str());
  }
  void Samples(const std::string& name, const std::vector<double>& values) {
    std::ostringstream s;
    s << "{\"median\": " << Median(values) << ", \"samples\": [";
    for (std::size_t i = 0; i < values.size(); ++i) s << (i ? ", " : "") << values[i];
    s << "]}";
    fields_.emplace_back(name, s.str());
  }
  void Print() const {
    std::printf("{\n");
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      std::printf("  \"%s\": %s%s\n", fields_[i].first.c_str(), fields_[i].second.c_str(),
                  i + 1 < fields_.size() ? "," : "");
    }
    std::printf("}\n");
  }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// The processors this process may run on.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
  }
  return cpus;
}

// pid (0: this process) runs on any of cpus from now on; no cpus leaves it as it is.
void PinTo(pid_t pid, const std::vector<int>& cpus) {
  if (cpus.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : cpus) CPU_SET(cpu, &set);
  sched_setaffinity(pid, sizeof set, &set);
}

// The floor of a whole search: the bare 128-byte reads of its two passes, the lookup's
// bytes and then the whole file.
double FloorMs(const std::string& path, std::int64_t lookup_bytes) {
  const double start = NowMs();
  ReadBare(path, input::READ_BLOCK, lookup_bytes);
  ReadBare(path, input::READ_BLOCK);
  return NowMs() - start;
}

int Run(const std::map<std::string, int>& counts, const std::string& program) {
  const BenchFolder folder(ShippedDictionary());
  const std::string word(SEARCH_WORD);
  const std::vector<std::string> matches = ListedMatches(folder.FolderOf(1), word);
  const int lines = static_cast<int>(matches.size());
  const int pauses = lines / (dialogue::PAGE_LIMIT + 1);

  // What the search shows, character by character: the save question, the heading, each
  // match line, each pause line, the finished message.
  long long visible = static_cast<long long>(SAVE_QUESTION.size() + SEARCH_HEADING.size() +
                                             word.size() + FINISHED.size());
  long long line_visible = 0;
  for (const std::string& m : matches) line_visible += word.size() + 3 + m.size();
  visible += line_visible + pauses * static_cast<long long>(PAUSE_LINE.size());

  e2e::SessionOptions options;
  options.cwd = folder.FolderOf(1);
  if (!program.empty()) options.program = program;

  // Each search is paired with its floor, read on the processor the program runs on just
  // before and just after it (the mean of the two), while the harness moves to another for
  // the search: the processors of a shared virtual machine run at speeds of their own that
  // change within minutes, and a floor taken on one says little about a search on another.
  const std::vector<int> cpus = AllowedProcessors();
  const std::string dictionary = folder.DictionaryOf(1);
  const std::int64_t lookup_bytes = BytesLookedUp(ReadWhole(dictionary), word);
  std::vector<double> search_ms, search_cpu_ms, search_bytes, peak_kb, floor_ms, over_floor;
  for (int i = 0; i < counts.at("searches"); ++i) {
    // The k-th processor, as a set of one; where the processors cannot be told, none, and
    // nothing is pinned.
    const auto nth = [&cpus](int k) {
      return cpus.empty() ? std::vector<int>{}
                          : std::vector<int>{cpus[static_cast<std::size_t>(k) % cpus.size()]};
    };
    const std::vector<int> here = nth(i);
    const std::vector<int> other = nth(i + 1);
    e2e::PtySession s(options);
    Require(AtWordPrompt(s), "start");
    TypeWord(s, word);
    PinTo(s.pid(), here);
    PinTo(0, here);
    const double floor_before = FloorMs(dictionary, lookup_bytes);
    PinTo(0, other);
    const long long bytes_before = s.BytesReceived();
    const double cpu_before = ProcessorMs(s.pid());
    const double start = NowMs();
    // Enter, no saving, a key for every pause.
    s.Send(ENTER_NO_SAVE + std::string(pauses, 'x'));
    Require(ShownAboveCursor(s, FINISHED), "the search");
    search_ms.push_back(NowMs() - start);
    PinTo(0, here);
    floor_ms.push_back((floor_before + FloorMs(dictionary, lookup_bytes)) / 2);
    over_floor.push_back(search_ms.back() / floor_ms.back());
    PinTo(0, cpus);
    search_cpu_ms.push_back(ProcessorMs(s.pid()) - cpu_before);
    search_bytes.push_back(static_cast<double>(s.BytesReceived() - bytes_before));
    s.Send("c");
    Require(ShownAboveCursor(s, CHOICE), "the choice prompt");
    peak_kb.push_back(static_cast<double>(PeakResidentKb(s.pid())));
    s.Send("q");
    Require(testing::AssertionResult(s.WaitExit().ended), "quitting");
  }

  std::vector<double> echo_ms;
  {
    e2e::PtySession s(options);
    Require(AtWordPrompt(s), "start");
    for (int i = 0; i < counts.at("keys"); ++i) {
      const double start = NowMs();
      s.Send("a");
      Require(s.WaitFor(
                  [&] {
                    return s.Cursor() == std::pair{6, 4} && s.CursorVisible();
                  },
                  "the echo"),
              "echo");
      echo_ms.push_back(NowMs() - start);
      s.Send("\b");
      Require(AtWordPrompt(s), "erasing");
    }
  }

  std::vector<double> pause_cpu;
  for (int i = 0; i < counts.at("pauses"); ++i) {
    e2e::PtySession s(options);
    Require(AtWordPrompt(s), "start");
    TypeWord(s, word);
    s.Send(ENTER_NO_SAVE);
    // The pause line, then its empty row, then the cursor.
    Require(ShownAboveCursor(s, PAUSE_LINE, 2), "the first pause");
    Require(s.Settle(100), "quiet pause");
    const double cpu = ProcessorMs(s.pid());
    const double wall = NowMs();
    s.Pump(2000);
    pause_cpu.push_back((ProcessorMs(s.pid()) - cpu) / (NowMs() - wall));
  }

  // Every wait for a key in one search: the word prompt, the save question, a pause, the
  // finished message and the choice prompt.
  std::vector<double> idle_wakeups;
  for (int i = 0; i < counts.at("pauses"); ++i) {
    e2e::PtySession s(options);
    Require(AtWordPrompt(s), "start");
    double most = WakeUpsPerSecond(s, 2000);
    TypeWord(s, word);
    s.Send("\r");
    Require(s.WaitForText(SAVE_QUESTION), "the save question");
    most = std::max(most, WakeUpsPerSecond(s, 2000));
    s.Send("n");
    Require(ShownAboveCursor(s, PAUSE_LINE, 2), "the first pause");
    most = std::max(most, WakeUpsPerSecond(s, 2000));
    s.Send(std::string(pauses, 'x'));
    Require(ShownAboveCursor(s, FINISHED), "the search");
    most = std::max(most, WakeUpsPerSecond(s, 2000));
    s.Send("c");
    Require(ShownAboveCursor(s, CHOICE), "the choice prompt");
    most = std::max(most, WakeUpsPerSecond(s, 2000));
    idle_wakeups.push_back(most);
  }

  std::vector<double> start_ms;
  for (int i = 0; i < counts.at("starts"); ++i) {
    const double start = NowMs();
    e2e::PtySession s(options);
    Require(s.WaitFor([&] { return s.Row(1) == TITLE; }, "the title"), "start");
    start_ms.push_back(NowMs() - start);
  }

  Json json;
  json.Number("dictionary_bytes", static_cast<double>(folder.BytesOf(1)));
  json.Number("stand_in", folder.stand_in() ? 1 : 0);
  json.Number("match_lines", lines);
  json.Number("pauses", pauses);
  json.Number("visible_chars", static_cast<double>(visible));
  json.Number("match_line_visible_chars", static_cast<double>(line_visible));
  json.Samples("search_ms", search_ms);
  json.Samples("search_floor_ms", floor_ms);
  json.Samples("search_over_floor", over_floor);
  json.Samples("search_cpu_ms", search_cpu_ms);
  json.Samples("search_bytes", search_bytes);
  json.Samples("peak_rss_kb", peak_kb);
  json.Samples("echo_ms", echo_ms);
  json.Samples("pause_cpu_fraction", pause_cpu);
  json.Samples("idle_wakeups_per_s", idle_wakeups);
  json.Samples("start_ms", start_ms);
  json.Print();
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::map<std::string, int> counts = {
      {"searches", 7}, {"keys", 200}, {"pauses", 3}, {"starts", 20}};
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--program=", 0) == 0) {
      program = arg.substr(10);
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq).substr(arg.rfind('-', eq) + 1);
    if (arg.rfind("--", 0) != 0 || eq == std::string::npos || !counts.count(name)) {
      std::fprintf(stderr,
                   "usage: %s [--searches=N] [--keys=N] [--pauses=N] [--starts=N] "
                   "[--program=PATH]\n",
                   argv[0]);
      return 2;
    }
    counts[name] = std::atoi(arg.c_str() + eq + 1);
  }
  return bench::Run(counts, program);
}
