// The command line's standard streams: the answers buffered and written in large pieces,
// messages as a GNU tool writes them, and the exit status a failed write ends with.
#pragma once

#include <string>
#include <string_view>

namespace command_line {

inline constexpr int EXIT_ALL_FOUND = 0;
inline constexpr int EXIT_SOME_NOT_FOUND = 1;
inline constexpr int EXIT_TROUBLE = 2;  // a usage error, a dictionary or stream that fails
// As a shell reports a process ended by SIGPIPE: the reader of the output went away.
inline constexpr int EXIT_OUTPUT_CLOSED = 141;

// Standard output, buffered: text() is written out by Flush, or by FlushWhenFull once it
// holds a piece worth a request. A write that fails throws OutputClosed or OutputFailed.
class Output {
 public:
  std::string& text() { return text_; }
  void Flush();
  void FlushWhenFull();

 private:
  std::string text_;
};

// The reader of standard output went away (EPIPE with SIGPIPE ignored).
struct OutputClosed {};
// Writing standard output failed otherwise.
struct OutputFailed {
  int error;
};

// Writes text to standard output (for --help and --version): 0; EXIT_TROUBLE, the write
// error said on standard error; or EXIT_OUTPUT_CLOSED.
int WriteOutput(std::string_view text);

// Writes message to standard error as "voxibar: message", with a line end.
void ReportProblem(std::string_view message);

// The message of a failed write of standard output, with the status it ends with.
int ReportWriteError(const OutputFailed& failed);

// The exit status write() returns; output that failed on the way said first, as a GNU
// tool says it, and one whose reader went away quietly.
template <class Write>
int Writing(Write&& write) {
  try {
    return write();
  } catch (const OutputClosed&) {
    return EXIT_OUTPUT_CLOSED;
  } catch (const OutputFailed& e) {
    return ReportWriteError(e);
  }
}

}  // namespace command_line
