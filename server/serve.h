// voxibar --serve: the lexicon loaded once, the HTTP server started on the address asked
// for, the address to open printed on standard output, and the server run until SIGINT
// or SIGTERM, which stop it cleanly.
#pragma once

#include "command_line/command_options.h"

namespace server {

// Serves the dictionary of options (-d; the command line's default without it) on the
// address of --serve. The exit status: 0 after a stop by signal; 2 when the address is
// no address, the dictionary cannot be read, the address cannot be listened on or the
// address to open cannot be printed (said on standard error).
int Serve(const command_line::CommandOptions& options);

}  // namespace server
