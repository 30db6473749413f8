// voxibar --serve: the lexicon loaded once, the HTTP server started on the address asked
// for, the address to open printed on standard output, and the server run until SIGINT
// or SIGTERM, which stop it cleanly.
#pragma once

#include <optional>
#include <string>

#include "server/listen_address.h"

namespace server {

// Serves dictionary (-d; the command line's default without it) on address. The exit
// status: 0 after a stop by signal; 2 when the dictionary cannot be read, the address
// cannot be listened on or the address to open cannot be printed (said on standard
// error).
int Serve(const ListenAddress& address, const std::optional<std::string>& dictionary);

}  // namespace server
