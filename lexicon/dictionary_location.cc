#include "lexicon/dictionary_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#if !defined(VOXIBAR_DATA_FROM_BINARY) || !defined(VOXIBAR_INSTALLED_DATA)
#error "the installed data's paths are set by the build"
#endif

namespace lexicon {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string RunningProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return {};
  const std::string program(path, static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/') + 1);
}

std::string BuiltInData(std::string_view name) {
  return std::string(VOXIBAR_INSTALLED_DATA "/") + std::string(name);
}

std::optional<std::string> InstalledData(std::string_view name) {
  if (const std::string folder = RunningProgramFolder(); !folder.empty()) {
    // Lexically normal, so that messages name it as a user would write it.
    const std::string beside =
        std::filesystem::path(folder + VOXIBAR_DATA_FROM_BINARY "/" + std::string(name))
            .lexically_normal();
    if (Exists(beside)) return beside;
  }
  if (Exists(BuiltInData(name))) return BuiltInData(name);
  return std::nullopt;
}

std::optional<std::string> DefaultDictionary() {
  // The nearest first, and of two in one place the lexicon, which knows every form.
  for (const std::string_view name : {LEXICON_NAME, DICTIONARY_NAME}) {
    const std::string here(name);
    if (Exists(here)) return here;
  }
  if (auto lexicon = InstalledData(LEXICON_NAME)) return lexicon;
  return InstalledData(DICTIONARY_NAME);
}

}  // namespace lexicon
