/*
 * Lists the places where the server's program may be, those relative to the running program first,
 * and picks the first one that may be executed.
 */
#include "program/server_program.h"

#include <unistd.h>

#include "lexicon/dictionary_location.h"

namespace program {
namespace {

constexpr char NAME[] = "voxibar-serve";

}  // namespace

std::vector<std::string> Candidates() {
  std::vector<std::string> candidates;
  if (const std::string folder = lexicon::RunningProgramFolder(); !folder.empty()) {
    // Joined as it stands, so folder has to end with a slash.
    candidates.push_back(folder + NAME);
    candidates.push_back(folder + VOXIBAR_SERVER_FROM_BINARY);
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
