// Figures of voxibar --serve on the shipped dictionary, the real program on 127.0.0.1:
//  - time per query against the command line's for the same queries on the same lexicon:
//    the server asked WORDS words one after another on one connection, against the
//    program run once per word (what a user of the command line waits for) and once for
//    all of them (its loading shared out);
//  - latency under CLIENTS concurrent clients, each asking its share of the same words
//    under several rules: median, p99 and the slowest, and the requests that failed;
//  - a run of SOAK_REQUESTS requests after a warm-up: the failures, and the server's
//    resident memory before and after it.
// Prints one JSON object. Bounded in count and time: every request has a timeout, and the
// server is stopped at the end.
//
//   server_figures [--runs=N]
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_files.h"
#include "command_line/word_encoding.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "tests/support/command_run.h"
#include "tests/support/server_process.h"

namespace bench {
namespace {

constexpr std::size_t WORDS = 200;
constexpr int CLIENTS = 64;
constexpr int REQUESTS_EACH = 100;
constexpr int SOAK_CLIENTS = 16;
constexpr int SOAK_REQUESTS = 10000;
constexpr int WARM_UP_REQUESTS = 2000;
constexpr const char* RULES[] = {"neighbour", "sound", "homophone", "rhyme", "cohort"};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (const double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "server_figures: %s\n", what.c_str());
  std::exit(1);
}

// The program run with args, as a pipeline runs it: the milliseconds it took.
double TimeProgram(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  e2e::CommandOptions command;
  command.args = args;
  const e2e::CommandResult ran = e2e::RunCommand(command);
  const double ms = MsSince(start);
  if (ran.status != 0) Fail("the program failed: " + ran.err);
  return ms;
}

// The resident memory of process pid, in KiB.
long ResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::string Encoded(const std::string& word) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// Requests from clients threads, each asking paths[i % size] for its i-th request from
// its own start: every latency in ms, and the requests not answered 200.
struct Run {
  std::vector<double> latencies;
  int failed = 0;
  double wall_ms = 0;
};

Run Ask(int port, const std::vector<std::string>& paths, int clients, int each) {
  Run run;
  std::mutex lock;
  std::atomic<int> failed = 0;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      client.set_connection_timeout(10, 0);
      std::vector<double> mine;
      for (int i = 0; i < each; ++i) {
        const std::string& path = paths[(static_cast<std::size_t>(c) * 7919 + i) % paths.size()];
        const auto asked = Clock::now();
        const auto answer = client.Get(path);
        mine.push_back(MsSince(asked));
        if (!answer || answer->status != 200) ++failed;
      }
      const std::lock_guard hold(lock);
      run.latencies.insert(run.latencies.end(), mine.begin(), mine.end());
    });
  }
  for (std::thread& t : threads) t.join();
  run.wall_ms = MsSince(start);
  run.failed = failed;
  return run;
}

std::string Latencies(const Run& run) {
  std::ostringstream s;
  s << "{\"requests\": " << run.latencies.size() << ", \"failed\": " << run.failed
    << ", \"median_ms\": " << Quantile(run.latencies, 0.5)
    << ", \"p99_ms\": " << Quantile(run.latencies, 0.99)
    << ", \"max_ms\": " << Quantile(run.latencies, 1.0)
    << ", \"per_second\": " << static_cast<double>(run.latencies.size()) * 1000 / run.wall_ms
    << "}";
  return s.str();
}

int Figures(int runs) {
  const BenchFolder folder(ShippedDictionary());
  const std::string dictionary = folder.DictionaryOf(1);
  const lexicon::Lexicon lexicon = lexicon::LoadLexicon(dictionary);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < WORDS; ++i) {
    std::string word;
    command_line::AppendDictionaryText(word, lexicon.Written(i * lexicon.size() / WORDS),
                                       lexicon.encoding());
    words.push_back(word);
  }

  // The command line: once per word (a sample of them, runs times), and once for all.
  std::vector<double> per_process;
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < WORDS; i += WORDS / 10) {
      per_process.push_back(TimeProgram({"-d", dictionary, "--rule=neighbour", words[i]}));
    }
  }
  std::vector<std::string> all{"-d", dictionary, "--rule=neighbour"};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<double> shared;
  for (int r = 0; r < runs; ++r) shared.push_back(TimeProgram(all) / WORDS);

  e2e::ServerProcess server({"--serve=127.0.0.1:0", "-d", dictionary});
  if (!server.started()) Fail("the server did not start: " + server.ReadError());
  const long started_kib = ResidentKib(server.pid());

  // The same queries of the server, one after another, once to warm it and then timed.
  std::vector<std::string> neighbour_paths;
  for (const std::string& word : words) {
    neighbour_paths.push_back("/api/matches?word=" + Encoded(word) + "&rule=neighbour");
  }
  Ask(server.port(), neighbour_paths, 1, WORDS);
  Run sequential;
  for (int r = 0; r < runs; ++r) {
    const Run one = Ask(server.port(), neighbour_paths, 1, WORDS);
    sequential.latencies.insert(sequential.latencies.end(), one.latencies.begin(),
                                one.latencies.end());
    sequential.failed += one.failed;
    sequential.wall_ms += one.wall_ms;
  }

  std::vector<std::string> paths;
  for (const std::string& word : words) {
    for (const char* rule : RULES) {
      paths.push_back("/api/matches?word=" + Encoded(word) + "&rule=" + rule + "&limit=100");
    }
  }
  const Run concurrent = Ask(server.port(), paths, CLIENTS, REQUESTS_EACH);
  // Each rule alone under as many clients: which kind of query the latency comes from.
  std::string by_rule;
  for (const char* rule : RULES) {
    std::vector<std::string> own;
    for (const std::string& word : words) {
      own.push_back("/api/matches?word=" + Encoded(word) + "&rule=" + rule + "&limit=100");
    }
    by_rule += std::string(by_rule.empty() ? "" : ", ") + "\"" + rule +
               "\": " + Latencies(Ask(server.port(), own, CLIENTS, REQUESTS_EACH / 4));
  }

  Ask(server.port(), paths, SOAK_CLIENTS, WARM_UP_REQUESTS / SOAK_CLIENTS);
  const long before_kib = ResidentKib(server.pid());
  const Run soak = Ask(server.port(), paths, SOAK_CLIENTS, SOAK_REQUESTS / SOAK_CLIENTS);
  const long after_kib = ResidentKib(server.pid());
  if (server.Stop(SIGTERM) != 0) Fail("the server did not stop cleanly");

  const double server_ms = Mean(sequential.latencies);
  const double process_ms = Quantile(per_process, 0.5);
  const double shared_ms = Quantile(shared, 0.5);
  std::printf("{\n");
  std::printf("  \"dictionary\": \"%s\",\n", folder.stand_in() ? "stand-in" : "shipped");
  std::printf("  \"query\": \"neighbours of %zu words spread over the dictionary\",\n", WORDS);
  std::printf("  \"command_line_per_process_ms\": %.3f,\n", process_ms);
  std::printf("  \"command_line_shared_load_ms\": %.3f,\n", shared_ms);
  std::printf("  \"server_sequential\": %s,\n", Latencies(sequential).c_str());
  std::printf("  \"server_mean_ms\": %.3f,\n", server_ms);
  std::printf("  \"server_over_per_process\": %.4f,\n", server_ms / process_ms);
  std::printf("  \"server_over_shared_load\": %.4f,\n", server_ms / shared_ms);
  std::printf("  \"concurrent_%d_clients\": %s,\n", CLIENTS, Latencies(concurrent).c_str());
  std::printf("  \"concurrent_by_rule\": {%s},\n", by_rule.c_str());
  std::printf("  \"soak\": %s,\n", Latencies(soak).c_str());
  std::printf(
      "  \"resident_kib\": {\"started\": %ld, \"before_soak\": %ld, \"after_soak\": %ld, "
      "\"growth\": %ld}\n",
      started_kib, before_kib, after_kib, after_kib - before_kib);
  std::printf("}\n");
  return concurrent.failed + soak.failed + sequential.failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N]\n", argv[0]);
      return 2;
    }
  }
  return bench::Figures(runs);
}
