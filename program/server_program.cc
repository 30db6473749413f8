#include "program/server_program.h"

#include <unistd.h>

#include <climits>

namespace program {
namespace {

constexpr char NAME[] = "voxibar-serve";

// The folder of the running program, without its last '/'; empty when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
  const std::string program(path, static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/'));
}

}  // namespace

std::vector<std::string> Candidates() {
  std::vector<std::string> candidates;
  if (const std::string folder = ProgramFolder(); !folder.empty()) {
    candidates.push_back(folder + "/" + NAME);
    candidates.push_back(folder + "/" VOXIBAR_SERVER_FROM_BINARY);
  }
  candidates.emplace_back(VOXIBAR_INSTALLED_SERVER);
  return candidates;
}

std::optional<std::string> ServerProgram() {
  for (const std::string& candidate : Candidates()) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace program
