// The program interrupted while it waits: at the word prompt, at the save question, at
// the file-name prompt, in a paused listing, in the middle of a search (the dictionary a
// pipe whose writer has paused), at the finished message and at the choice prompt.
// Signals that end it, the break key, a terminal that hangs up, and Ctrl-Z, with a later
// resume where a shell could give one and without effect where none could: afterwards
// the terminal's modes are what they were, the cursor is visible, no process is left, and
// while waiting it uses no processor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/robustness_support.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

// dico.txt as a pipe that the test writes: the program reads what was written and then
// waits in the middle of its pass for more. Held open for reading and writing here, so
// the program's opens never wait and a pause in writing is no end of file.
class DictionaryPipe {
 public:
  explicit DictionaryPipe(const FixtureFolder& folder) {
    const std::string path = folder.PathOf("dico.txt");
    if (mkfifo(path.c_str(), 0644) == 0) fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK);
  }
  ~DictionaryPipe() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    if (fd_ >= 0) close(fd_);
  }
  DictionaryPipe(const DictionaryPipe&) = delete;
  DictionaryPipe& operator=(const DictionaryPipe&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Writes all of bytes as the program reads them, giving up after the harness's timeout.
  bool Write(std::string_view bytes) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TIMEOUT_MS);
    while (!bytes.empty() && !stop_ && std::chrono::steady_clock::now() < end) {
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else {
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, 50);
      }
    }
    return bytes.empty();
  }
  // The same from a thread of its own, for more than the pipe holds.
  void WriteInBackground(std::string bytes) {
    writer_ = std::thread([this, bytes = std::move(bytes)] { Write(bytes); });
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

// A program brought to one of its waits, with what it needs kept alive.
struct Scene {
  FixtureFolder folder;
  bool job_control = false;  // started as a shell's job rather than in a session of its own
  std::unique_ptr<DictionaryPipe> pipe;
  std::unique_ptr<PtySession> session;
  std::string rest;   // what the pipe still has to deliver for the pass to end
  std::string saved;  // what the result file res.txt holds at the wait, when saving
};

struct Wait {
  const char* name;
  // Sets the fixture up and brings a new program to the wait.
  std::function<testing::AssertionResult(Scene&)> reach;
  // After a resume: one step on from the wait, and what then shows that it was taken.
  std::function<testing::AssertionResult(Scene&)> go_on;
  // Waiting on the terminal (for a key), so that a resume draws the screen at once; a
  // program waiting on its dictionary draws it with its next output.
  bool on_the_terminal = true;
};

void PrintTo(const Wait& wait, std::ostream* os) { *os << wait.name; }

void Start(Scene& scene) {
  SessionOptions o;
  o.cwd = scene.folder.path();
  o.job_control = scene.job_control;
  scene.session = std::make_unique<PtySession>(o);
}

testing::AssertionResult ToSaveQuestion(PtySession& s) {
  if (auto r = AtWordPrompt(s); !r) return r;
  s.Send("beau\r");
  if (auto r = s.WaitForRow(8, SAVE_QUESTION); !r) return r;
  return s.Settle();
}

void TwoMatches(const FixtureFolder& folder) {
  Dictionary().Entry("bO/beau").Entry("bo/bot").FillTo(ENTRY_COUNT).WriteTo(folder);
}

// A new program over two matches, brought from the save question by keys to the wait
// that shows text.
testing::AssertionResult FromTheSaveQuestion(Scene& c, std::string_view keys,
                                             std::string_view text) {
  TwoMatches(c.folder);
  Start(c);
  PtySession& s = *c.session;
  if (auto r = ToSaveQuestion(s); !r) return r;
  s.Send(keys);
  if (auto r = s.WaitForText(text); !r) return r;
  return s.Settle();
}

std::vector<Wait> Waits() {
  return {
      {"WordPrompt",
       [](Scene& c) {
         TwoMatches(c.folder);
         Start(c);
         PtySession& s = *c.session;
         if (auto r = AtWordPrompt(s); !r) return r;
         s.Send("ab");
         if (auto r = s.WaitForRow(6, "? ab"); !r) return r;
         return s.Settle();
       },
       [](Scene& c) {
         c.session->Send("c");
         return c.session->WaitForRow(6, "? abc");
       }},
      {"SaveQuestion", [](Scene& c) { return FromTheSaveQuestion(c, "", SAVE_QUESTION); },
       [](Scene& c) {
         c.session->Send("n");
         return c.session->WaitForText(FINISHED);
       }},
      {"FileNamePrompt", [](Scene& c) { return FromTheSaveQuestion(c, "y", FILE_NAME_PROMPT); },
       [](Scene& c) {
         c.session->Send("r");
         return c.session->WaitForRow(11, "? r");
       }},
      {"Pause",
       [](Scene& c) {
         Dictionary d;
         d.Entry("bO/beau");
         for (int i = 10; i < 22; ++i) d.Entry("bo/w" + std::to_string(i));
         d.FillTo(ENTRY_COUNT).WriteTo(c.folder);
         Start(c);
         PtySession& s = *c.session;
         if (auto r = ToSaveQuestion(s); !r) return r;
         s.Send("n");
         if (auto r = s.WaitForRow(14, PAUSE); !r) return r;
         return s.Settle();
       },
       [](Scene& c) {
         c.session->Send(" ");
         return c.session->WaitForRow(17, "beau / w21");
       }},
      {"InTheSearch",
       [](Scene& c) {
         c.pipe = std::make_unique<DictionaryPipe>(c.folder);
         if (!c.pipe->ok()) return testing::AssertionFailure() << "no pipe";
         // The lookup pass reads this much and stops at beau; the line after it lets the
         // reader see the end of beau's line without waiting.
         c.pipe->Write(Dictionary().Entry("bO/beau").Entry("qq/x").text());
         Start(c);
         PtySession& s = *c.session;
         if (auto r = ToSaveQuestion(s); !r) return r;
         s.Send("yres\r");
         if (auto r = s.WaitForRow(1, HEADING); !r) return r;
         Dictionary search;
         search.Entry("bO/beau").Entry("bo/bot").Entry("qq/x");
         c.pipe->Write(search.text());
         if (auto r = s.WaitForRow(4, "beau / bot"); !r) return r;
         c.saved = ResultLine("beau") + ResultLine("bot");
         Dictionary rest;
         // One line more than the pass reads: the reader looks one byte past the last line
         // end (for more LFs of it), and a pipe that stays open has no end of file.
         rest.Entry("bO/beau").Entry("bo/bot").Entry("qq/x").FillTo(ENTRY_COUNT + 1);
         c.rest = rest.text().substr(search.text().size());
         return s.Settle();
       },
       [](Scene& c) {
         c.pipe->WriteInBackground(c.rest);
         return c.session->WaitForText(FINISHED);
       },
       false},
      {"FinishedMessage", [](Scene& c) { return FromTheSaveQuestion(c, "n", FINISHED); },
       [](Scene& c) {
         c.session->Send("c");
         return c.session->WaitForText(CHOICE);
       }},
      // "c" typed ahead answers the finished message.
      {"ChoicePrompt", [](Scene& c) { return FromTheSaveQuestion(c, "nc", CHOICE); },
       [](Scene& c) {
         c.session->Send("o");
         return c.session->WaitForRow(6, "?");
       }},
  };
}

// The process and everything of its session are gone, the terminal is as it was found.
testing::AssertionResult LeftCleanly(PtySession& s) {
  if (auto r = ModesRestored(s); !r) return r;
  if (!s.CursorVisible()) return testing::AssertionFailure() << "cursor hidden";
  if (s.ProcessState() != 0) return testing::AssertionFailure() << "the program is still there";
  if (const std::vector<pid_t> left = SessionMembers(s.session()); !left.empty()) {
    return testing::AssertionFailure() << left.size() << " processes left in its session";
  }
  return testing::AssertionSuccess();
}

class Waiting : public testing::TestWithParam<Wait> {};

TEST_P(Waiting, UsesNoProcessor) {
  Scene scene;
  ASSERT_TRUE(GetParam().reach(scene));
  EXPECT_TRUE(Idle(*scene.session));
}

TEST_P(Waiting, SignalsFromOutsideEndItAndPutTheTerminalBack) {
  for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGINT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    Scene scene;
    ASSERT_TRUE(GetParam().reach(scene));
    PtySession& s = *scene.session;
    const std::string screen = s.Text();
    s.Signal(sig);
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.ended && !status.exited && status.signal == sig) << status.Describe();
    EXPECT_TRUE(LeftCleanly(s));
    EXPECT_EQ(s.Text(), screen) << "the screen stays as it was";
  }
}

TEST_P(Waiting, HangUpEndsIt) {
  Scene scene;
  ASSERT_TRUE(GetParam().reach(scene));
  PtySession& s = *scene.session;
  s.HangUp();
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.signal == SIGHUP || (status.exited && status.code == 129))
      << status.Describe();
  EXPECT_TRUE(SessionMembers(s.pid()).empty());
}

TEST_P(Waiting, TheBreakKeyEndsItKeepingTheSavedLines) {
  Scene scene;
  ASSERT_TRUE(GetParam().reach(scene));
  PtySession& s = *scene.session;
  const std::string screen = s.Text();
  s.Send("\x1c");  // Ctrl-\\, the terminal's quit character
  const ExitStatus status = s.WaitExit();
  // An exit, not a death by SIGQUIT: no core file.
  EXPECT_TRUE(status.exited && status.code == 131) << status.Describe();
  EXPECT_TRUE(LeftCleanly(s));
  EXPECT_EQ(s.Text(), screen) << "the screen stays as it was";
  if (!scene.saved.empty()) {
    EXPECT_EQ(scene.folder.Read("res.txt"), scene.saved);
  }
}

TEST_P(Waiting, CtrlZDoesNothingWhereNobodyCouldResume) {
  // The program leads a session of its own, as under xterm -e or ssh -t: the kernel
  // discards a terminal stop, and a stop of its own would be for good.
  Scene scene;
  ASSERT_TRUE(GetParam().reach(scene));
  PtySession& s = *scene.session;
  const std::string screen = s.Text();
  s.Send("\x1a");
  EXPECT_FALSE(s.WaitForState('T', 500)) << "stopped, with nobody to continue it";
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Text(), screen);
  EXPECT_FALSE(SameModes(s.InitialModes(), s.CurrentModes())) << "the program's modes stay";
  EXPECT_TRUE(GetParam().go_on(scene));
  s.Signal(SIGTERM);
  s.WaitExit();
  EXPECT_TRUE(LeftCleanly(s));
}

TEST_P(Waiting, CtrlZSuspendsAndFgResumes) {
  Scene scene;
  scene.job_control = true;
  ASSERT_TRUE(GetParam().reach(scene));
  PtySession& s = *scene.session;
  const std::string screen = s.Text();

  s.Send("\x1a");
  ASSERT_TRUE(s.WaitForState('T')) << "Ctrl-Z did not stop the program";
  ASSERT_TRUE(s.Settle());  // what it wrote before it stopped
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_TRUE(s.CursorVisible());
  s.WriteAsOtherProgram("\x1b[H\x1b[2J$ fg\r\n");

  s.Signal(SIGCONT);
  EXPECT_TRUE(s.WaitFor([&] { return !SameModes(s.InitialModes(), s.CurrentModes()); },
                        "the program's modes again"));
  if (GetParam().on_the_terminal) {
    EXPECT_TRUE(s.WaitFor([&] { return s.Text() == screen; }, "the screen drawn again"));
  }
  EXPECT_TRUE(Idle(s));
  EXPECT_TRUE(GetParam().go_on(scene));
  EXPECT_EQ(s.Text().find("$ fg"), std::string::npos) << "the screen drawn again:\n" << s.Text();

  s.Signal(SIGTERM);
  s.WaitExit();
  EXPECT_TRUE(LeftCleanly(s));
}

INSTANTIATE_TEST_SUITE_P(At, Waiting, testing::ValuesIn(Waits()),
                         [](const testing::TestParamInfo<Wait>& info) { return info.param.name; });

Wait WaitNamed(std::string_view name) {
  for (const Wait& wait : Waits()) {
    if (wait.name == name) return wait;
  }
  ADD_FAILURE() << "no wait " << name;
  return Waits().front();
}

// Every signal whose default action ends the process, the real-time ones included, but
// the two a failed write raises (they are ignored) and SIGKILL. 32 and 33 are the C
// library's own.
std::vector<int> EndingSignals() {
  std::vector<int> signals;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sig > SIGSYS && sig < SIGRTMIN) continue;
    switch (sig) {
      case SIGKILL:
      case SIGSTOP:
      case SIGTSTP:
      case SIGTTIN:
      case SIGTTOU:
      case SIGCONT:
      case SIGCHLD:
      case SIGURG:
      case SIGWINCH:
      case SIGPIPE:
      case SIGXFSZ:
        continue;
      default:
        signals.push_back(sig);
    }
  }
  return signals;
}

// The faults a sanitizer reports itself: it is called after the restore, and ends the
// program with its own status.
bool HandledBySanitizer(int sig) {
  return SANITIZED && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE);
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, PutsTheTerminalBackThenEndsAsItWould) {
  const int sig = GetParam();
  // Waiting for a key, and waiting for the dictionary with the terminal idle.
  for (const char* where : {"WordPrompt", "InTheSearch"}) {
    SCOPED_TRACE(where);
    Scene scene;
    ASSERT_TRUE(WaitNamed(where).reach(scene));
    PtySession& s = *scene.session;
    const std::string screen = s.Text();
    s.Signal(sig);
    const ExitStatus status = s.WaitExit();
    if (HandledBySanitizer(sig)) {
      EXPECT_TRUE(status.exited && status.code != 0) << status.Describe();
    } else {
      EXPECT_TRUE(status.ended && !status.exited && status.signal == sig) << status.Describe();
      EXPECT_EQ(s.Text(), screen) << "the screen stays as it was";
    }
    EXPECT_TRUE(LeftCleanly(s));
  }
}

// Ctrl-S (output stopped), then q at the choice prompt: the program's own restore must
// not wait on the stopped output, and a signal that comes meanwhile or after must find the
// terminal put back, or put it back itself.
testing::AssertionResult QuitWithOutputStopped(Scene& scene) {
  if (auto r = WaitNamed("ChoicePrompt").reach(scene); !r) return r;
  PtySession& s = *scene.session;
  s.Send("\x13");
  s.Pump(100);
  s.Send("q");
  s.Pump(300);
  return testing::AssertionSuccess();
}

TEST_P(EndingSignal, AfterQuittingWithOutputStoppedTheTerminalIsBack) {
  const int sig = GetParam();
  Scene scene;
  ASSERT_TRUE(QuitWithOutputStopped(scene));
  PtySession& s = *scene.session;
  if (s.ProcessState() != 0 && s.ProcessState() != 'Z') s.Signal(sig);
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.ended) << status.Describe();
  EXPECT_TRUE(LeftCleanly(s));
}

TEST(OutputStopped, QuittingThenTheBreakKeyLeavesTheTerminalBack) {
  Scene scene;
  ASSERT_TRUE(QuitWithOutputStopped(scene));
  PtySession& s = *scene.session;
  s.Send("\x1c");
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.ended) << status.Describe();
  EXPECT_TRUE(status.exited && (status.code == 0 || status.code == 131)) << status.Describe();
  EXPECT_TRUE(LeftCleanly(s));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::ValuesIn(EndingSignals()),
                         [](const testing::TestParamInfo<int>& info) {
                           const int sig = info.param;
                           if (sig >= SIGRTMIN) return "SIGRTMIN_" + std::to_string(sig - SIGRTMIN);
                           return std::string("SIG") + sigabbrev_np(sig);
                         });

TEST(WriteSignals, AreIgnoredSoThatWritesFailInstead) {
  Scene scene;
  ASSERT_TRUE(WaitNamed("WordPrompt").reach(scene));
  PtySession& s = *scene.session;
  s.Signal(SIGPIPE);
  s.Signal(SIGXFSZ);
  EXPECT_TRUE(WaitNamed("WordPrompt").go_on(scene));
  EXPECT_NE(s.ProcessState(), 0);
}

TEST(OutputStopped, TheRestoreStillReachesTheTerminal) {
  // Ctrl-S holds the program's output back; a signal that ends it then must still show
  // the cursor the save question hides.
  Scene scene;
  ASSERT_TRUE(WaitNamed("SaveQuestion").reach(scene));
  PtySession& s = *scene.session;
  ASSERT_FALSE(s.CursorVisible());
  s.Send("\x13");
  s.Pump(100);
  s.Signal(SIGTERM);
  const ExitStatus status = s.WaitExit();
  EXPECT_EQ(status.signal, SIGTERM) << status.Describe();
  EXPECT_TRUE(LeftCleanly(s));
}

}  // namespace
}  // namespace e2e
