// The one table from the host's errno values to the layer's run-time error numbers, and
// the refinement an open needs to tell a missing file from a missing directory.
#pragma once

#include <string>

namespace console {

// The error number for a failed host request (read, write, close, open).
int HostErrorNumber(int err);

// The error number for a failed open of path: ENOENT is a missing file (53) when the
// path's directory exists, a missing directory (76) otherwise.
int OpenErrorNumber(int err, const std::string& path);

}  // namespace console
