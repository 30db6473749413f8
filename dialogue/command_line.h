// The command-line mode: the dictionary read whole, each word answered on standard output
// in UTF-8, the words not found named on standard error. It never touches the terminal.
#pragma once

#include "dialogue/command_options.h"

namespace dialogue {

inline constexpr int EXIT_ALL_FOUND = 0;
inline constexpr int EXIT_SOME_NOT_FOUND = 1;
inline constexpr int EXIT_TROUBLE = 2;  // a usage error, a dictionary or stream that fails
// As a shell reports a process ended by SIGPIPE: the reader of the output went away.
inline constexpr int EXIT_OUTPUT_CLOSED = 141;

// Answers options.words (action ANSWER_WORDS) and returns the exit status.
int RunCommandLine(const CommandOptions& options);

// Writes text to standard output as the answers are written (for --help and --version):
// 0; EXIT_TROUBLE, the write error said on standard error; or EXIT_OUTPUT_CLOSED.
int WriteOutput(std::string_view text);

// Writes message to standard error as "voxibar: message", with a line end.
void ReportProblem(std::string_view message);

}  // namespace dialogue
