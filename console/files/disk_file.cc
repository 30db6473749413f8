// Host requests on disk files: open, read a block, write once, close.
#include "console/files/disk_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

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

OpenResult Refused(int fd, int number) {
  close(fd);
  return {-1, number};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view used) {
  if (NameError(used) != 0 || DeviceOf(used) != Device::DISK) return std::nullopt;
  struct stat info;
  if (stat(HostPath(used).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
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

OpenResult OpenDiskOutput(std::string_view used, std::optional<FileIdentity> spare,
                          int fifo_wait_ms) {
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
  if (spare && FileIdentity{info.st_dev, info.st_ino} == *spare) {
    return Refused(fd, error::ACCESS_DENIED);
  }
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

FetchResult FileBlockSource::Fetch(std::span<char> block) {
  if (awaiting_writer_) return FetchFromNewFifo(block);
  ssize_t got;
  do {
    got = read(fd_, block.data(), block.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, HostErrorNumber(errno)};
  return {static_cast<int>(got), 0};
}

FetchResult FileBlockSource::FetchFromNewFifo(std::span<char> block) {
  // The FIFO is still non-blocking: a read tells data (a count), a writer without data
  // yet (EAGAIN) and no writer at all (0) apart.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(fifo_wait_ms_);
  for (;;) {
    const ssize_t got = read(fd_, block.data(), block.size());
    if (got > 0 || (got < 0 && errno == EAGAIN)) {
      awaiting_writer_ = false;
      SetBlocking(fd_);
      return got > 0 ? FetchResult{static_cast<int>(got), 0} : Fetch(block);
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {0, HostErrorNumber(errno)};
    const long long left = MsUntil(deadline);
    if (left <= 0) return {0, error::DEVICE_IO};
    pollfd ready{fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(FIFO_POLL_MS, left)));
    if (polled > 0 && (ready.revents & POLLHUP) && !(ready.revents & POLLIN)) {
      // A writer came and went without writing: the data are empty.
      awaiting_writer_ = false;
      SetBlocking(fd_);
      return {0, 0};
    }
  }
}

}  // namespace console
