// Where voxibar --serve's program is: beside voxibar in the build tree, else in
// libexec/voxibar of the prefix voxibar is installed under (found from its own path),
// else of the prefix it was built for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace program {

// The first of Candidates() that can be run; none when none can.
std::optional<std::string> ServerProgram();
std::vector<std::string> Candidates();

}  // namespace program
