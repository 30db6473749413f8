// Numbered sequential text files: open for input or output under a file number, read
// items, write text, print zones and CR LF line ends, close one or all. Input is fetched
// in READ_BLOCK-byte blocks; output is never buffered. Every failure is thrown as a
// RunTimeError with the caller's location (a pass over an input file's items raises its
// read failures so through RaisingReadErrors).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"

namespace input {
class ItemReader;
}

namespace console {

class Screen;
class SpareFile;

class TextFiles {
 public:
  // screen: where "SCRN:" output goes (may be null when no screen exists, e.g. in tests).
  explicit TextFiles(Screen* screen, DevicePaths devices = {});
  ~TextFiles();  // closes everything still open
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  // A file named outside the program (the dictionary of -d): opened under its whole
  // name, however long (NAME_LIMIT bounds the names typed at the prompt), and, when its
  // bytes are held, read from them, from the first byte at every opening: a pipe or a
  // device, read once, gives every pass the same bytes.
  void NameFile(std::string name, std::optional<std::string> held = std::nullopt);

  // A failed open, write or close carries the file's name as used (RunTimeError::file).
  void OpenInput(int number, std::string_view name, Location location);
  // spare: the name of a file this open must never empty (the dictionary). When name
  // reaches that same file, by whatever name, link or mount, the open fails with 75 and
  // the file is left as it is.
  void OpenOutput(int number, std::string_view name, Location location,
                  std::string_view spare = {});
  // The item reader of the input file under number, for a pass over it item by item: the
  // number and mode are checked once (54 when no input file is open under number), and
  // its views are copied only where the pass keeps an item. Valid until that file is
  // closed.
  input::ItemReader& Reader(int number, Location location);
  void WriteText(int number, std::string_view text, Location location);
  void NextZone(int number, Location location);
  void WriteLineEnd(int number, Location location);
  void CloseFile(int number, Location location);
  void CloseAll() noexcept;  // in order of opening; failures are not reported

  struct OpenFile;  // the open-file record

 private:
  OpenFile& Find(int number, Location location);  // 54 when nothing is open under number
  void Reserve(Location location);

  // The part of name that is used: all of it for the file NameFile named.
  std::string_view Used(std::string_view name) const;
  // The bytes held for the file used names, if any.
  const std::string* HeldBytes(std::string_view used) const;
  // What an output open sparing spare compares with.
  SpareFile Spared(std::string_view spare) const;

  Screen* screen_;
  DevicePaths devices_;
  struct NamedFile {
    std::string name;
    std::optional<std::string> held;
  };
  std::optional<NamedFile> named_;
  std::vector<std::unique_ptr<OpenFile>> open_;  // in order of opening
};

}  // namespace console
