// The install tests' commands through the harness's runner.
#include "tests/install/run_command.h"

#include <fstream>
#include <iterator>

namespace install {

// A stream that failed to open equals the end iterator at once, which gives the empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandOutput RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& cwd) {
  e2e::CommandOptions options;
  // at() throws std::out_of_range on an empty argv, before argv.begin() + 1 below could step past
  // the end.
  options.program = argv.at(0);
  options.args.assign(argv.begin() + 1, argv.end());
  options.cwd = cwd;
  options.env = env;
  return e2e::RunCommand(options);
}

}  // namespace install
