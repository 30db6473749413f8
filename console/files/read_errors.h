// The full-screen program's terms for a read that failed: the one place where the input
// readers' failures (what failed, the host's errno) become run-time error numbers.
#pragma once

#include "console/files/run_time_error.h"
#include "input/block_source.h"

namespace console {

// The host's errno through the errno table; a FIFO nobody writes to is 57 (as a device
// that fails), data that end inside an item 62.
int ReadErrorNumber(const input::ReadFailure& failure);

// Runs read, a pass over the items of an input file; a read that fails leaves as the
// run-time error it is, at location.
template <class Read>
decltype(auto) RaisingReadErrors(Location location, Read&& read) {
  try {
    return read();
  } catch (const input::ReadError& e) {
    throw RunTimeError(ReadErrorNumber(e.failure()), location);
  }
}

}  // namespace console
