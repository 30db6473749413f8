// The error report row of a run-time error and the number format it is written in.
#include "dialogue/error_report.h"

#include <string>

#include "console/screen/screen.h"

namespace dialogue {

std::string NumberText(long long value) {
  // The leading blank is the sign's place, so a negative number starts with its minus.
  std::string text = value < 0 ? "" : " ";
  text += std::to_string(value);
  text += ' ';
  return text;
}

void ShowErrorReport(console::Screen& screen, const console::RunTimeError& error) {
  // Always a new row, even at column 1: a line end just before leaves an empty row above.
  screen.EndLine();
  screen.PlaceText("Error" + NumberText(error.number()) +
                   " at pgm-ctr:" + NumberText(error.location()));
}

}  // namespace dialogue
