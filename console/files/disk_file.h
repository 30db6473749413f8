// Disk files on the host: open by name through the letter-case lookup, one write() per
// request, close (their blocks are read by an input::DescriptorSource). Failures come back as run-time error numbers;
// the caller decides where they are raised.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <span>
#include <string_view>


namespace console {

struct OpenResult {
  int fd = -1;
  int error = 0;  // 0 when fd is open
  bool fifo = false;
};

// What a file is, whatever name, link or bind mount reached it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file an output open must never empty (the dictionary), told by what it is: its
// device and inode, or its bytes. A FUSE view of its folder or an overlay's lower folder
// shows the same file under another device and inode, so same size and same bytes count
// as the same file.
class SpareFile {
 public:
  SpareFile() = default;  // nothing to spare
  // The file that used names now, opened for reading when it is a regular file, so that
  // its bytes can be compared (letter case ignored where the folder can be listed,
  // symbolic links followed). Nothing to spare for a device name or when nothing is there.
  explicit SpareFile(std::string_view used);
  // The file that used names, whose bytes are held in memory (a dictionary read once
  // from a pipe): compared with those.
  static SpareFile Held(std::string_view used, std::string_view bytes);
  ~SpareFile();
  SpareFile(const SpareFile&) = delete;
  SpareFile& operator=(const SpareFile&) = delete;
  SpareFile(SpareFile&& other) noexcept;
  SpareFile& operator=(SpareFile&&) = delete;

  // Whether fd, open for output on a file described by info, is the spare file: 0 when
  // it is not, ACCESS_DENIED when it is or its bytes could not be told apart, else the
  // error number of a failed read. Reads fd's file from the start, in bounded pieces.
  int Check(int fd, const struct stat& info) const;

 private:
  std::optional<FileIdentity> identity_;
  int fd_ = -1;  // the spare's bytes, from a handle of its own
  std::optional<std::string_view> held_;  // or from memory
};

// An existing file for reading; a directory is refused with 75. A FIFO is opened without
// waiting for a writer: its source waits for one (input::DescriptorSource::AwaitWriter).
OpenResult OpenDiskInput(std::string_view used);

// The matching existing file, or a new file under the name as typed, opened without
// emptying it. It is emptied only once it is known not to be spare: that file is refused
// with 75 and left as it is, whatever name, link or mount reached it. A FIFO with no
// reader is waited for up to fifo_wait_ms, then refused with 57.
OpenResult OpenDiskOutput(std::string_view used, const SpareFile& spare, int fifo_wait_ms);

// Hands all bytes to the host in one request: 0, 61 when only a part was accepted, or the
// error number of the refusal.
int WriteOnce(int fd, std::string_view bytes);

// 0 or the error number of the failed close; the handle is gone either way.
int CloseHandle(int fd);

}  // namespace console
