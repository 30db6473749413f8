// Fixed error locations: every place where the dialogue calls an operation that can fail
// has its own number, the same in every run, so a report points at one call site.
#pragma once

#include "console/files/run_time_error.h"

namespace dialogue::at {

inline constexpr console::Location LOOKUP_OPEN = 200;
inline constexpr console::Location LOOKUP_READ = 210;
inline constexpr console::Location LOOKUP_CLOSE = 220;
inline constexpr console::Location NOT_FOUND_CLOSE = 230;

inline constexpr console::Location RESULT_OPEN = 300;

inline constexpr console::Location SEARCH_OPEN = 400;
inline constexpr console::Location SEARCH_READ = 410;

inline constexpr console::Location WRITE_MATCH = 500;
inline constexpr console::Location WRITE_ZONE = 510;
inline constexpr console::Location WRITE_TARGET = 520;
inline constexpr console::Location WRITE_LINE_END = 530;

}  // namespace dialogue::at
