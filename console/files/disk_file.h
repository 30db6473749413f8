// Disk files on the host: open by name through the letter-case lookup, one read() per
// block, one write() per request, close. Failures come back as run-time error numbers;
// the caller decides where they are raised.
#pragma once

#include <span>
#include <string_view>

#include "console/files/item_reader.h"

namespace console {

struct OpenResult {
  int fd = -1;
  int error = 0;  // 0 when fd is open
};

// An existing file for reading; a directory is refused with 75.
OpenResult OpenDiskInput(std::string_view used);

// The matching existing file emptied, or a new file under the name as typed.
OpenResult OpenDiskOutput(std::string_view used);

// Hands all bytes to the host in one request: 0, 61 when only a part was accepted, or the
// error number of the refusal.
int WriteOnce(int fd, std::string_view bytes);

// 0 or the error number of the failed close; the handle is gone either way.
int CloseHandle(int fd);

// Fetches an open file's blocks with one read() each.
class FileBlockSource : public BlockSource {
 public:
  explicit FileBlockSource(int fd) : fd_(fd) {}
  FetchResult Fetch(std::span<char> block) override;

 private:
  int fd_;
};

}  // namespace console
