// What the robustness tests share: the terminal effects of the program's output (every
// control, escape, CSI, OSC and DCS it sends, as libvterm's parser splits them), fixture
// dictionaries whose item count is known exactly, and what /proc tells about the child
// (CPU time, memory high-water mark, processes left in its session).
//
// Header-only, so that it needs nothing beyond the end-to-end tests' own libraries.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {

inline const std::string HEADING = "Looking for words which sound like beau";

// The terminal effects in a stream of output bytes, each as one text: "C 07" for a control,
// "ESC (B", "CSI ?25h", "OSC 0;title", "DCS ...". Cursor addressing (CSI H) is one kind
// whatever its row and column; text is not an effect. With utf8 false, bytes 80h..9Fh
// are the C1 controls that a terminal in an 8-bit locale would act on.
class TerminalEffects {
 public:
  explicit TerminalEffects(std::string_view bytes, bool utf8 = true) : utf8_(utf8) {
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    static const VTermParserCallbacks CALLBACKS = {
        OnText, OnControl, OnEscape, OnCsi, OnOsc, OnDcs, nullptr,
    };
    vterm_parser_set_callbacks(vt, &CALLBACKS, this);
    vterm_input_write(vt, bytes.data(), bytes.size());
    vterm_free(vt);
  }

  const std::map<std::string, int>& counts() const { return counts_; }
  int Count(const std::string& effect) const {
    auto it = counts_.find(effect);
    return it == counts_.end() ? 0 : it->second;
  }

  // The effects of this stream that the other never has, for a failure message.
  std::string Beyond(const TerminalEffects& other, const std::set<std::string>& allowed) const {
    std::string extra;
    for (const auto& [effect, n] : counts_) {
      if (other.counts_.count(effect) == 0 && allowed.count(effect) == 0) {
        extra += "  " + Printable(effect) + " (x" + std::to_string(n) + ")\n";
      }
    }
    return extra;
  }

  static std::string Printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      }
    }
    return out;
  }

 private:
  void Add(std::string effect) { ++counts_[std::move(effect)]; }

  // The parser hands over all the bytes that are left; text runs up to the next control.
  static int OnText(const char* bytes, size_t len, void* user) {
    const bool utf8 = static_cast<TerminalEffects*>(user)->utf8_;
    size_t n = 0;
    while (n < len) {
      const auto c = static_cast<unsigned char>(bytes[n]);
      if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80 && c < 0xA0)) break;
      ++n;
    }
    return static_cast<int>(n);
  }
  static int OnControl(unsigned char control, void* user) {
    char text[8];
    std::snprintf(text, sizeof text, "C %02x", control);
    static_cast<TerminalEffects*>(user)->Add(text);
    return 1;
  }
  static int OnEscape(const char* bytes, size_t len, void* user) {
    static_cast<TerminalEffects*>(user)->Add("ESC " + std::string(bytes, len));
    return 1;
  }
  static int OnCsi(const char* leader, const long args[], int argcount, const char* intermed,
                   char command, void* user) {
    std::string effect = "CSI ";
    if (leader != nullptr) effect += leader;
    if (command != 'H' && command != 'f') {
      for (int i = 0; i < argcount; ++i) {
        if (i > 0) effect += ';';
        if (!CSI_ARG_IS_MISSING(args[i])) effect += std::to_string(CSI_ARG(args[i]));
      }
    }
    if (intermed != nullptr) effect += intermed;
    effect += command;
    static_cast<TerminalEffects*>(user)->Add(effect);
    return 1;
  }
  static int OnOsc(const char* command, size_t len, void* user) {
    static_cast<TerminalEffects*>(user)->Add("OSC " + std::string(command, len));
    return 1;
  }
  static int OnDcs(const char* command, size_t len, void* user) {
    static_cast<TerminalEffects*>(user)->Add("DCS " + std::string(command, len));
    return 1;
  }

  bool utf8_;
  std::map<std::string, int> counts_;
};

// A dictionary file built line by line, counting the items the reader will make of it.
class Dictionary {
 public:
  // A line that is one item: the two skipped characters, then "phonetic/written".
  Dictionary& Entry(std::string_view entry) { return Raw("NM" + std::string(entry) + "\r\n", 1); }
  // Bytes the test has counted the items of itself.
  Dictionary& Raw(std::string_view bytes, int items) {
    text_ += bytes;
    items_ += items;
    return *this;
  }
  // Entries that match nothing, up to total items.
  Dictionary& FillTo(int total) {
    while (items_ < total) Entry("qqqqqqqqqq/filler" + std::to_string(items_));
    return *this;
  }
  int items() const { return items_; }
  const std::string& text() const { return text_; }
  void WriteTo(const FixtureFolder& folder) const { folder.Write("dico.txt", text_); }

 private:
  std::string text_;
  int items_ = 0;
};

// The line a match leaves in the result file: the word, blanks to column 14 (at least
// one), the target, CR LF.
inline std::string ResultLine(const std::string& match, const std::string& target = "beau") {
  return match + std::string(14 - match.size() % 14, ' ') + target + "\r\n";
}

// /proc/<pid>/stat fields after the command name, from field 3 (state) on.
inline std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::vector<std::string> fields;
  const std::size_t paren = line.rfind(')');
  if (paren == std::string::npos) return fields;
  std::istringstream rest(line.substr(paren + 2));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// User plus system CPU time of a process, in clock ticks; -1 once it is gone.
inline long long CpuTicks(pid_t pid) {
  const std::vector<std::string> f = StatFields(pid);
  if (f.size() < 13) return -1;
  return std::stoll(f[11]) + std::stoll(f[12]);  // utime, stime (fields 14 and 15)
}

// A program waiting for a key uses next to no processor: over a second of waiting, its
// CPU time grows by less than a tenth of a second.
inline testing::AssertionResult Idle(PtySession& s) {
  const long long before = CpuTicks(s.pid());
  s.Pump(1000);
  const long long after = CpuTicks(s.pid());
  const long long limit = sysconf(_SC_CLK_TCK) / 10;
  if (before < 0 || after < 0) return testing::AssertionFailure() << "the program is gone";
  if (after - before < limit) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "busy while waiting: " << after - before << " ticks of CPU in one second";
}

// The processes of the session the child leads, other than itself: none once it is gone.
inline std::vector<pid_t> SessionMembers(pid_t leader) {
  std::vector<pid_t> members;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return members;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0 || pid == leader) continue;
    const std::vector<std::string> f = StatFields(pid);
    if (f.size() > 3 && std::stoll(f[3]) == leader) members.push_back(pid);  // session id
  }
  closedir(proc);
  return members;
}

// VmHWM of /proc/<pid>/status: the most resident memory the process ever had, in kB.
inline long long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

// The report row of a run-time error: "Error n  at pgm-ctr: l ".
inline bool IsErrorReport(const std::string& row, int number) {
  return row.rfind("Error " + std::to_string(number) + "  at pgm-ctr: ", 0) == 0;
}

// The row that holds an error report, 0 when there is none.
inline int ErrorRow(const PtySession& s) {
  for (int r = 1; r <= 25; ++r) {
    if (s.Row(r).rfind("Error ", 0) == 0) return r;
  }
  return 0;
}

// Whether the build under test runs with AddressSanitizer (the tests are built alike).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
#else
inline constexpr bool SANITIZED = false;
#endif

}  // namespace e2e
