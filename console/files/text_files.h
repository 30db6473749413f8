// Numbered sequential text files: open for input or output under a file number, read
// items, write text, print zones and CR LF line ends, close one or all. Input is fetched
// in READ_BLOCK-byte blocks; output is never buffered. Every failure is thrown as a
// RunTimeError with the caller's location.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"

namespace console {

class ItemReader;
class Screen;

class TextFiles {
 public:
  // screen: where "SCRN:" output goes (may be null when no screen exists, e.g. in tests).
  explicit TextFiles(Screen* screen, DevicePaths devices = {});
  ~TextFiles();  // closes everything still open
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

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
  ItemReader& Reader(int number, Location location);
  void WriteText(int number, std::string_view text, Location location);
  void NextZone(int number, Location location);
  void WriteLineEnd(int number, Location location);
  void CloseFile(int number, Location location);
  void CloseAll() noexcept;  // in order of opening; failures are not reported

  struct OpenFile;  // the open-file record

 private:
  OpenFile& Find(int number, Location location);  // 54 when nothing is open under number
  void Reserve(Location location);

  Screen* screen_;
  DevicePaths devices_;
  std::vector<std::unique_ptr<OpenFile>> open_;  // in order of opening
};

}  // namespace console
