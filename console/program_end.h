// The ways the program stops: the one-row error report of a run-time error, and the
// program end shared by every way out (files closed, screen left as it stands).
#pragma once

#include <string>

#include "console/run_time_error.h"

namespace console {

class Screen;

// End line, then "Error", the number, " at pgm-ctr:", the location, each number with one
// blank before and after it; no line end after it.
void ShowErrorReport(Screen& screen, const RunTimeError& error);

// The number format of the report: one blank, the digits, one blank.
std::string NumberText(long long value);

}  // namespace console
