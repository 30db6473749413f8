#include "lexicon/dictionary_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#if !defined(VOXIBAR_DICTIONARY_FROM_BINARY) || !defined(VOXIBAR_INSTALLED_DICTIONARY)
#error "the installed dictionary's paths are set by the build"
#endif

namespace lexicon {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The folder of the running program, from /proc; empty when it cannot be read.
std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return {};
  const std::string program(path, static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

std::string BuiltInDictionary() { return VOXIBAR_INSTALLED_DICTIONARY; }

std::optional<std::string> InstalledDictionary() {
  if (const std::string folder = ProgramFolder(); !folder.empty()) {
    // Lexically normal, so that messages name it as a user would write it.
    const std::string beside =
        std::filesystem::path(folder + VOXIBAR_DICTIONARY_FROM_BINARY).lexically_normal();
    if (Exists(beside)) return beside;
  }
  if (Exists(BuiltInDictionary())) return BuiltInDictionary();
  return std::nullopt;
}

std::optional<std::string> DefaultDictionary() {
  const std::string here(DICTIONARY_NAME);
  if (Exists(here)) return here;
  return InstalledDictionary();
}

}  // namespace lexicon
