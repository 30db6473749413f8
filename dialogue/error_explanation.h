// The line written on standard error after an error report, once the terminal is back:
// the error in words and the file concerned, with its folder, for example
//   voxibar: error 53 (file not found): no dico.txt in /home/ana/words; copy
//   /usr/share/voxibar/dico.txt here or start voxibar -d FILE
// (one line). The report row itself stays as it is.
#pragma once

#include <string>
#include <string_view>

#include "console/files/run_time_error.h"

namespace dialogue {

struct ExplanationContext {
  std::string_view dictionary;  // the dictionary's name, as the passes open it
  std::string_view folder;      // the working folder, absolute
  std::string_view shipped;     // the installed dictionary's path; empty when unknown
};

// The explanation of error, without a line end. The file concerned is the one the error
// carries, else the dictionary when the error comes from a dictionary pass. Control bytes
// and bytes that are no UTF-8 in the names are escaped as the command line shows words.
std::string ExplainError(const console::RunTimeError& error, const ExplanationContext& context);

}  // namespace dialogue
