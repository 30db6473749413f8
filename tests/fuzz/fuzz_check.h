// The one assertion of the fuzz targets: a broken property prints what broke and aborts,
// which libFuzzer reports as a crash and saves the input for replay.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

// A macro so that the report names the line of the broken check (clang 14 with this
// standard library has no std::source_location).
#define FUZZ_CHECK(holds, what)                             \
  do {                                                      \
    if (!(holds)) ::fuzz::Fail(__FILE__, __LINE__, (what)); \
  } while (0)
