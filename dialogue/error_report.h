// The one-row error report that a run-time error ends the program with, and the number
// format it is written in. Shown by the program's top level, the only place that catches
// a run-time error.
#pragma once

#include <string>

#include "console/files/run_time_error.h"

namespace console {
class Screen;
}

namespace dialogue {

// End line, then "Error", the number, " at pgm-ctr:", the location, each number with one
// blank before and after it; no line end after it.
void ShowErrorReport(console::Screen& screen, const console::RunTimeError& error);

// The number format of the report: one blank, the digits, one blank.
std::string NumberText(long long value);

}  // namespace dialogue
