// Fixed error locations: every place where the dialogue calls an operation that can fail
// has its own number, the same in every run, so a report points at one call site.
#pragma once

#include "console/files/run_time_error.h"

namespace dialogue::at {


inline constexpr console::Location kLookupOpen = 200;
inline constexpr console::Location kLookupRead = 210;
inline constexpr console::Location kLookupClose = 220;
inline constexpr console::Location kNotFoundClose = 230;

inline constexpr console::Location kResultOpen = 300;

inline constexpr console::Location kSearchOpen = 400;
inline constexpr console::Location kSearchRead = 410;

inline constexpr console::Location kWriteMatch = 500;
inline constexpr console::Location kWriteZone = 510;
inline constexpr console::Location kWriteTarget = 520;
inline constexpr console::Location kWriteLineEnd = 530;

}  // namespace dialogue::at
