// Host requests on disk files: open, read a block, write once, close.
#include "console/files/disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/files/file_names.h"
#include "console/files/host_errors.h"
#include "console/files/run_time_error.h"

namespace console {
namespace {

OpenResult Open(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, OpenErrorNumber(errno, path)};
  return {fd, 0};
}

}  // namespace

OpenResult OpenDiskInput(std::string_view used) {
  OpenResult opened = Open(HostPath(used), O_RDONLY);
  if (opened.error != 0) return opened;
  // Linux opens a directory for reading without complaint; the layer refuses it.
  struct stat info;
  int number = 0;
  if (fstat(opened.fd, &info) != 0) {
    number = HostErrorNumber(errno);
  } else if (S_ISDIR(info.st_mode)) {
    number = error::ACCESS_DENIED;
  }
  if (number == 0) return opened;
  close(opened.fd);
  return {-1, number};
}

OpenResult OpenDiskOutput(std::string_view used) {
  return Open(HostPath(used), O_WRONLY | O_CREAT | O_TRUNC);
}

int WriteOnce(int fd, std::string_view bytes) {
  if (bytes.empty()) return 0;
  ssize_t written;
  do {
    written = write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return HostErrorNumber(errno);
  if (static_cast<size_t>(written) < bytes.size()) return error::DISK_FULL;
  return 0;
}

int CloseHandle(int fd) {
  // On Linux the handle is released even when close reports EINTR, so it is not retried.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return HostErrorNumber(errno);
}

FetchResult FileBlockSource::Fetch(std::span<char> block) {
  ssize_t got;
  do {
    got = read(fd_, block.data(), block.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, HostErrorNumber(errno)};
  return {static_cast<int>(got), 0};
}

}  // namespace console
