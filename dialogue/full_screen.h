// The full-screen program: the start-up check, the host terminal, the dialogue, and the one
// program end that every way out goes through (files closed, terminal modes back, screen
// kept).
//
// Exit status: 0 after the user quits; the error number after an error report, so that a
// script can tell a failure from success, with one line on standard error that says what
// went wrong; TERMINAL_LOST_STATUS when the terminal went away; console::BREAK_STATUS after
// the break key (the terminal's signal handling ends the program then); 1 when it cannot
// start.
#pragma once

#include "dialogue/full_screen_dictionary.h"

namespace dialogue {

// As a shell reports a process ended by SIGHUP: the terminal hung up.
inline constexpr int TERMINAL_LOST_STATUS = 129;

// Runs the full-screen program on the terminal, reading dictionary; the exit status.
int RunFullScreen(FullScreenDictionary dictionary);

}  // namespace dialogue
