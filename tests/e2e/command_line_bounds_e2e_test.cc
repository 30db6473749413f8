// The command-line mode bounded on any input, its streams pipes: many words not found
// (their suggestions from the index, the same as for one word alone), a FIFO nobody
// writes to, a device that never ends, endless dictionary streams, a line of 100 MB, and
// output that cannot be written, --help and --version included. Every run that could go
// on forever is bounded by `timeout`, and, outside the sanitizer (whose shadow memory
// needs the address space), by a memory limit, so that a program that does not bound
// itself fails here rather than hold the test or the machine. The bounds are for hangs:
// an endless stream takes half a minute under the sanitizer beside another copy of the
// test suite on two cores, and is given 200 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/robustness_support.h"
#include "tests/support/command_run.h"
#include "tests/support/fixture_folder.h"

namespace e2e {
namespace {

// CP437 as the dictionary is written.
const std::string DICTIONARY =
    "NMbo/beau\r\n"
    "NMpo/pot\r\n"
    "NMbol/bol\r\n";

// Before the script: a limit on the memory the program may take, where one can be set.
std::string Limited(const std::string& script) {
  return (SANITIZED ? "" : "ulimit -v 2000000; ") + script;
}

// script run by bash in folder, "$0" the program.
CommandResult RunScript(const FixtureFolder& folder, const std::string& script) {
  return RunCommand({{"-c", Limited(script), VOXIBAR_BINARY}, "", folder.path(), "/bin/bash"});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CommandLineBounds : public testing::Test {
 protected:
  void SetUp() override { folder_.Write("dico.txt", DICTIONARY); }
  FixtureFolder folder_;
};

// Thousands of words not found, on the shipped dictionary: each is named with its
// suggestions, in bounded work. The limit is on processor time (the program is killed
// past it), set ten times above what the index takes in a sanitizer build and far below
// what a look at every entry per word takes in any build; it bounds the kind of growth,
// not the speed, which the benchmarks measure.
TEST_F(CommandLineBounds, ManyWordsNotFoundInBoundedWork) {
  std::filesystem::copy_file(VOXIBAR_SOURCE_DIR "/data/dico.txt", folder_.PathOf("shipped.txt"));
  std::mt19937 random(21);
  std::string words;
  constexpr int WORDS = 3000;
  for (int i = 0; i < WORDS; ++i) {
    const int size = 6 + static_cast<int>(random() % 7);
    for (int k = 0; k < size; ++k) words += static_cast<char>('a' + random() % 26);
    words += '\n';
  }
  folder_.Write("words", words);
  const CommandResult r =
      RunScript(folder_, "ulimit -t 30; \"$0\" -d shipped.txt -c - <words; echo \"status $?\"");
  const std::vector<std::string> out = Lines(r.out), err = Lines(r.err);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "status 1");  // not 152: killed for the processor time
  // Every word has its row, empty for a word not found, and its message.
  EXPECT_EQ(out.size() - 1, static_cast<std::size_t>(WORDS));
  EXPECT_EQ(err.size(), static_cast<std::size_t>(WORDS));
  for (const std::string& line : err) {
    ASSERT_NE(line.find(": not in the dictionary"), std::string::npos) << line;
  }
}

// Misspellings answered in one run, where the index gives the suggestions after the
// first few, are named just as each is when asked alone, by a look at every entry.
TEST_F(CommandLineBounds, SuggestionsAsForOneWordAlone) {
  std::filesystem::copy_file(VOXIBAR_SOURCE_DIR "/data/dico.txt", folder_.PathOf("shipped.txt"));
  const std::vector<std::string> words = {
      "bonn",      "chta",   "maisno",   "ete",        "mre",       "pommme",
      "ordinatuer", "anticonstitutionelement", "xylophonne", "hopital", "garcon",
      "MERE",      "keur",   "fenetre",  "boulangrie", "zzzzzz",    "eleve",
      "aujourdhui", "tres",  "naif",     "qeulque",    "parcequ", "brnu", "frere"};
  std::string all;
  for (const std::string& w : words) all += w + '\n';
  folder_.Write("words", all);
  const CommandResult together = RunScript(folder_, "\"$0\" -d shipped.txt -c - <words");
  const std::vector<std::string> messages = Lines(together.err);
  ASSERT_EQ(messages.size(), words.size()) << together.err;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const CommandResult alone =
        RunCommand({{"-d", "shipped.txt", "-c", words[i]}, "", folder_.path()});
    EXPECT_EQ(alone.err, messages[i] + "\n") << words[i];
  }
}

struct BoundedCase {
  const char* name;
  std::string script;  // the program's run, "$0"; its status printed after it
  std::string out;     // what it prints before the status
  std::string err;
  int status;
  long peak_kb;  // at most, outside the sanitizer
};

void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name; }

class BoundedInput : public CommandLineBounds, public testing::WithParamInterface<BoundedCase> {};

TEST_P(BoundedInput, EndsAndSaysWhy) {
  const BoundedCase& c = GetParam();
  const CommandResult r = RunScript(folder_, c.script + "; echo \"status $?\"");
  EXPECT_EQ(r.out, c.out + "status " + std::to_string(c.status) + "\n");
  EXPECT_EQ(r.err, c.err);
  if (!SANITIZED) {
    EXPECT_LT(r.peak_kb, c.peak_kb);
  }
}

const std::string LONG_WORD_SHOWN(40, 'a');

const BoundedCase BOUNDED[] = {
    // Nobody opens the FIFO: refused after the two seconds the full-screen program waits.
    {"FifoWithoutWriter",
     "mkfifo f; timeout 20 \"$0\" -d f beau",
     "",
     "voxibar: f: a FIFO nobody writes to (none came within 2 seconds)\n",
     2,
     200 * 1024},
    // A writer that comes within them is read; one that comes and goes writes nothing.
    {"FifoWriterComingLate",
     "mkfifo f; (sleep 0.5; cat dico.txt >f) & timeout 20 \"$0\" -d f beau",
     "beau\npot\nbol\n",
     "",
     0,
     200 * 1024},
    {"FifoWriterWritingNothing",
     "mkfifo f; (sleep 0.5; : >f) & timeout 20 \"$0\" -d f beau",
     "",
     "voxibar: f: no dictionary entry in the file (lines such as NMb3/bon)\n",
     2,
     200 * 1024},
    // Devices that never end.
    {"DeviceZero",
     "timeout 20 \"$0\" -d /dev/zero beau",
     "",
     "voxibar: /dev/zero: a device, not a file\n",
     2,
     200 * 1024},
    {"DeviceRandom",
     "timeout 20 \"$0\" -d /dev/urandom -c -",
     "",
     "voxibar: /dev/urandom: a device, not a file\n",
     2,
     200 * 1024},
    // Endless dictionaries through a pipe: entries, items without a separator, bytes of
    // no item; each read up to the limit and refused.
    {"EndlessEntries",
     "yes NMb3/bon | timeout 200 \"$0\" -d /dev/stdin beau; (exit ${PIPESTATUS[1]})",
     "",
     "voxibar: /dev/stdin: too large (more than 64 MiB)\n",
     2,
     400 * 1024},
    {"EndlessItemsWithoutSeparator",
     "yes a/b | timeout 200 \"$0\" -d /dev/stdin beau; (exit ${PIPESTATUS[1]})",
     "",
     "voxibar: /dev/stdin: too large (more than 64 MiB)\n",
     2,
     200 * 1024},
    {"EndlessNulBytes",
     "cat /dev/zero | timeout 200 \"$0\" -d /dev/stdin beau; (exit ${PIPESTATUS[1]})",
     "",
     "voxibar: /dev/stdin: too large (more than 64 MiB)\n",
     2,
     200 * 1024},
    // A line of 100 MB among the words: not a word; named by its start, skipped, and the
    // words after it answered.
    {"HugeLine",
     "{ echo beau; head -c 100000000 /dev/zero | tr '\\0' a; printf '\\r\\npot\\n'; } | "
     "timeout 200 \"$0\" -c -; (exit ${PIPESTATUS[1]})",
     "beau\t3\n" + std::string(1025, 'a') + "\t\npot\t2\n",
     "voxibar: " + LONG_WORD_SHOWN +
         "...: not in the dictionary (more than 1024 bytes, longer than any entry)\n",
     1,
     64 * 1024},
    {"HugeLineWithoutEnd",
     "head -c 100000000 /dev/zero | tr '\\0' a | timeout 200 \"$0\" -c -; (exit ${PIPESTATUS[2]})",
     std::string(1025, 'a') + "\t\n",
     "voxibar: " + LONG_WORD_SHOWN +
         "...: not in the dictionary (more than 1024 bytes, longer than any entry)\n",
     1,
     64 * 1024},
    // The same as a word given as an argument; its start cut between two letters, not
    // inside the 2-byte é.
    {"LongArgument",
     "\"$0\" a$(printf '\\xc3\\xa9%.0s' {1..600})",
     "",
     "voxibar: a" + [] {
       std::string e;
       for (int i = 0; i < 19; ++i) e += "\xc3\xa9";
       return e;
     }() + "...: not in the dictionary (more than 1024 bytes, longer than any entry)\n",
     1,
     200 * 1024},
};
INSTANTIATE_TEST_SUITE_P(Inputs, BoundedInput, testing::ValuesIn(BOUNDED),
                         [](const auto& info) { return std::string(info.param.name); });

// Output that cannot be written, GNU-style: the reason on standard error, status 2.
TEST_F(CommandLineBounds, WriteErrorsAreSaid) {
  struct Case {
    std::string run;
    std::string err;
  };
  const std::string NO_SPACE = "voxibar: write error: No space left on device\n";
  const Case cases[] = {
      {"\"$0\" --help >/dev/full", NO_SPACE},
      {"\"$0\" --version >/dev/full", NO_SPACE},
      {"\"$0\" -h >&-", "voxibar: write error: Bad file descriptor\n"},
      {"\"$0\" -V >&-", "voxibar: write error: Bad file descriptor\n"},
      {"printf 'beau\\npot\\n' | \"$0\" -c - >/dev/full", NO_SPACE},
      {"\"$0\" -p beau pot >/dev/full", NO_SPACE},
  };
  for (const Case& c : cases) {
    const CommandResult r = RunScript(folder_, c.run + "; echo \"status $?\"");
    EXPECT_EQ(r.out, "status 2\n") << c.run;
    EXPECT_EQ(r.err, c.err) << c.run;
  }
}

}  // namespace
}  // namespace e2e
