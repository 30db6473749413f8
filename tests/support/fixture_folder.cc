// Creating, filling and removing the fixture folder.
#include "tests/support/fixture_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

FixtureFolder::FixtureFolder(const std::string& parent) {
  const std::filesystem::path in =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  std::string pattern = (in / "voxibar-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

namespace {

// Gives the owner back every folder below folder that a test closed (one that cannot be
// listed, or written in), so that all of it can be removed whoever runs the tests.
void OpenToOwner(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) OpenToOwner(entry.path());
  }
}

}  // namespace

FixtureFolder::~FixtureFolder() {
  OpenToOwner(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FixtureFolder::Write(std::string_view name, std::string_view contents) const {
  std::ofstream out(PathOf(name), std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string FixtureFolder::Read(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FixtureFolder::Exists(std::string_view name) const {
  return std::filesystem::exists(PathOf(name));
}

void FixtureFolder::WriteDictionary(const std::vector<std::string>& entries, int total) const {
  std::string text;
  int written = 0;
  for (const std::string& entry : entries) {
    text += "NM" + entry + "\r\n";
    ++written;
  }
  for (; written < total; ++written)
    text += "NMqqqqqqqqqq/filler" + std::to_string(written) + "\r\n";
  Write("dico.txt", text);
}

}  // namespace e2e
