// Host requests on disk files: open, write once, close.
#include "console/files/disk_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "console/files/file_names.h"
#include "console/files/host_errors.h"
#include "console/files/run_time_error.h"

namespace console {
namespace {

// How often a FIFO is looked at again while its other end is awaited.
constexpr int FIFO_POLL_MS = 50;

using Clock = std::chrono::steady_clock;

long long MsUntil(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// Opened without blocking, so that a FIFO's open never waits for its other end; reads
// and writes block again once the file is known.
void SetBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool IsFifo(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Reads up to count bytes at offset, as many reads as it takes; fewer only at the end of
// the file or on a failure.
std::size_t ReadFully(int fd, char* into, std::size_t count, off_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, into + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

OpenResult Refused(int fd, int number) {
  close(fd);
  return {-1, number};
}

}  // namespace

SpareFile::SpareFile(std::string_view used) {
  if (NameError(used) != 0 || DeviceOf(used) != Device::DISK) return;
  const std::string path = HostPath(used);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return;
  identity_ = FileIdentity{info.st_dev, info.st_ino};
  // Only a regular file is read: opening a FIFO's reading end would wake its writer.
  if (!S_ISREG(info.st_mode)) return;
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd_);
    fd_ = -1;
  }
}

SpareFile SpareFile::Held(std::string_view used, std::string_view bytes) {
  SpareFile spare(used);
  spare.held_ = bytes;
  return spare;
}

SpareFile::~SpareFile() {
  if (fd_ >= 0) close(fd_);
}

SpareFile::SpareFile(SpareFile&& other) noexcept
    : identity_(other.identity_), fd_(std::exchange(other.fd_, -1)), held_(other.held_) {}

int SpareFile::Check(int fd, const struct stat& info) const {
  if (identity_ && FileIdentity{info.st_dev, info.st_ino} == *identity_) {
    return error::ACCESS_DENIED;
  }
  // Only a regular file is emptied; an empty one loses nothing.
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return 0;
  off_t size = 0;
  if (held_) {
    size = static_cast<off_t>(held_->size());
  } else if (struct stat spare; fd_ >= 0 && fstat(fd_, &spare) == 0) {
    size = spare.st_size;
  } else {
    return 0;
  }
  if (info.st_size != size) return 0;

  // The output handle cannot read; the same file is opened again through it. Where that
  // is refused, the bytes cannot be told apart and the file is kept.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int reading = open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (reading < 0) return error::ACCESS_DENIED;
  constexpr std::size_t PIECE = 16 * 1024;
  char ours[PIECE];
  char theirs[PIECE];
  int verdict = error::ACCESS_DENIED;  // until a difference shows
  for (off_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(PIECE, size - at));
    const ssize_t got = pread(reading, theirs, want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      verdict = HostErrorNumber(errno);
      break;
    }
    if (got == 0) {  // it shrank meanwhile: another file
      verdict = 0;
      break;
    }
    const auto n = static_cast<std::size_t>(got);
    const char* spare_bytes = ours;
    if (held_) {
      spare_bytes = held_->data() + at;
    } else if (ReadFully(fd_, ours, n, at) != n) {
      verdict = 0;  // the dictionary changed meanwhile; the next pass reads what it is
      break;
    }
    if (std::memcmp(spare_bytes, theirs, n) != 0) {
      verdict = 0;
      break;
    }
    at += static_cast<off_t>(n);
  }
  close(reading);
  return verdict;
}

OpenResult OpenDiskInput(std::string_view used) {
  const std::string path = HostPath(used);
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, OpenErrorNumber(errno, path)};
  struct stat info;
  if (fstat(fd, &info) != 0) return Refused(fd, HostErrorNumber(errno));
  // Linux opens a directory for reading without complaint; the layer refuses it.
  if (S_ISDIR(info.st_mode)) return Refused(fd, error::ACCESS_DENIED);
  const bool fifo = S_ISFIFO(info.st_mode);
  if (!fifo) SetBlocking(fd);
  return {fd, 0, fifo};
}

OpenResult OpenDiskOutput(std::string_view used, const SpareFile& spare, int fifo_wait_ms) {
  const std::string path = HostPath(used);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(fifo_wait_ms);
  int fd;
  for (;;) {
    // Never O_TRUNC: which file the name reaches is known only once it is open.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    // A FIFO nobody reads yet: its reader may be starting.
    if (errno == ENXIO && IsFifo(path) && MsUntil(deadline) > 0) {
      poll(nullptr, 0, static_cast<int>(std::min<long long>(FIFO_POLL_MS, MsUntil(deadline))));
      continue;
    }
    return {-1, OpenErrorNumber(errno, path)};
  }
  struct stat info;
  if (fstat(fd, &info) != 0) return Refused(fd, HostErrorNumber(errno));
  // Before any byte of it changes.
  if (const int spared = spare.Check(fd, info); spared != 0) return Refused(fd, spared);
  if (S_ISREG(info.st_mode)) {
    int truncated;
    do {
      truncated = ftruncate(fd, 0);
    } while (truncated != 0 && errno == EINTR);
    if (truncated != 0) return Refused(fd, HostErrorNumber(errno));
  }
  SetBlocking(fd);
  return {fd, 0, S_ISFIFO(info.st_mode)};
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

}  // namespace console
