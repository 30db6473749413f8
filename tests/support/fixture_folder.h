// A temporary folder for one end-to-end test: the program runs in it, so the dictionary
// and result files a test needs are written here; removed with its contents at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class FixtureFolder {
 public:
  // In parent; by default where temporary files go.
  explicit FixtureFolder(const std::string& parent = {});
  ~FixtureFolder();
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }
  void Write(std::string_view name, std::string_view contents) const;
  std::string Read(std::string_view name) const;  // "" when missing
  bool Exists(std::string_view name) const;

  // dico.txt from entries ("phonetic/written", the two skipped characters added), padded
  // with entries that match nothing up to total, each line ended by CR LF.
  void WriteDictionary(const std::vector<std::string>& entries, int total) const;

 private:
  std::string path_;
};

}  // namespace e2e
