// The output devices behind the device names; see devices.h.
#include "console/files/devices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "console/files/disk_file.h"
#include "console/files/host_errors.h"
#include "console/screen/screen.h"

namespace console {
namespace {

int PrinterIndex(Device device) {
  switch (device) {
    case Device::PRINTER1:
      return 0;
    case Device::PRINTER2:
      return 1;
    case Device::PRINTER3:
      return 2;
    default:
      return -1;
  }
}

int SerialIndex(Device device) {
  switch (device) {
    case Device::SERIAL1:
      return 0;
    case Device::SERIAL2:
      return 1;
    default:
      return -1;
  }
}

int OpenPrinter(const std::string& path, DeviceOutput& out) {
  // Non-blocking, so that a printer that takes nothing cannot hang the program; the
  // writes wait for it with a bound.
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
      case ENXIO:
      case ENODEV:
        return error::DEVICE_IO;  // no such printer
      default:
        return HostErrorNumber(errno);
    }
  }
  out.fd = fd;
  return 0;
}

// Writes all bytes to the printer, waiting while it is busy; a printer that takes no byte
// for timeout_ms does not answer.
int WritePrinter(int fd, std::string_view bytes, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) {
      // The parallel-port driver reports a printer out of paper as ENOSPC.
      return errno == ENOSPC ? error::OUT_OF_PAPER : error::DEVICE_IO;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return error::DEVICE_TIMEOUT;
    pollfd ready{fd, POLLOUT, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled == 0) return error::DEVICE_TIMEOUT;
    if (polled < 0 && errno != EINTR) return error::DEVICE_IO;
  }
  return 0;
}

}  // namespace

int OpenDeviceOutput(Device device, const DevicePaths& paths, Screen* screen, DeviceOutput& out) {
  out = DeviceOutput{device, -1, screen, paths.printer_timeout_ms};
  if (const int printer = PrinterIndex(device); printer >= 0) {
    return OpenPrinter(paths.printers[printer], out);
  }
  if (const int port = SerialIndex(device); port >= 0) {
    // The settings after the colon are never valid: a result-file name ends in ".txt".
    struct stat info;
    if (stat(paths.serial_ports[port].c_str(), &info) != 0) return error::DEVICE_UNAVAILABLE;
    return error::BAD_FILE_NAME;
  }
  if (device == Device::SCREEN && screen == nullptr) return error::DEVICE_IO;
  return 0;
}

int WriteDevice(const DeviceOutput& out, std::string_view text) {
  switch (out.device) {
    case Device::KEYBOARD:
      return error::BAD_FILE_MODE;
    case Device::SCREEN:
      if (!text.empty()) out.screen->ShowText(text);
      return 0;
    case Device::PRINTER1:
    case Device::PRINTER2:
    case Device::PRINTER3:
      return WritePrinter(out.fd, text, out.timeout_ms);
    default:
      return 0;
  }
}

int EndDeviceLine(const DeviceOutput& out) {
  switch (out.device) {
    case Device::SCREEN:
      out.screen->EndLine();
      return 0;
    default:
      return WriteDevice(out, "\r\n");
  }
}

int CloseDevice(DeviceOutput& out) {
  if (out.fd < 0) return 0;
  const int fd = out.fd;
  out.fd = -1;
  return CloseHandle(fd);
}

}  // namespace console
