/*
 * Sends text to the standard streams through WriteAll, whose exceptions Writing turns into an exit
 * status for WriteOutput, while ReportProblem swallows them.
 */
#include "command_line/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace command_line {
namespace {

constexpr std::size_t FLUSH_SIZE = 64 * 1024;

// Loops because write may take only part of the bytes; a call interrupted by a signal is retried
// with nothing dropped.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw OutputClosed{};
    if (n <= 0) throw OutputFailed{n < 0 ? errno : EIO};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Clears only after the write succeeds; if it throws, the text stays buffered.
void Output::Flush() {
  WriteAll(STDOUT_FILENO, text_);
  text_.clear();
}

void Output::FlushWhenFull() {
  if (text_.size() >= FLUSH_SIZE) Flush();
}

int WriteOutput(std::string_view text) {
  return Writing([text] {
    WriteAll(STDOUT_FILENO, text);
    return EXIT_ALL_FOUND;
  });
}

void ReportProblem(std::string_view message) {
  std::string line = "voxibar: ";
  line += message;
  line += '\n';
  try {
    WriteAll(STDERR_FILENO, line);
  } catch (...) {
    // Nowhere left to say it.
  }
}

int ReportWriteError(const OutputFailed& failed) {
  ReportProblem(std::string("write error: ") + std::strerror(failed.error));
  return EXIT_TROUBLE;
}

}  // namespace command_line
