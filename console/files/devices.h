// The output devices behind the device names: the keyboard (refuses every write), the
// screen, the null device, the printers (host device files, CR LF line ends, out of paper
// and time-out told apart) and the serial ports (refused: no settings are valid).
#pragma once

#include <string_view>

#include "console/files/file_names.h"
#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"

namespace console {

class Screen;

struct DeviceOutput {
  Device device = Device::NOTHING;
  int fd = -1;  // printers only
  Screen* screen = nullptr;
  int timeout_ms = 0;
};

// Every device is output only; open for input on a device name fails with this number.
inline constexpr int DEVICE_INPUT_ERROR = error::BAD_FILE_MODE;

// Opens device (not DISK) for output into out: 0, or the error number.
int OpenDeviceOutput(Device device, const DevicePaths& paths, Screen* screen, DeviceOutput& out);

// Write text (and next zone's blanks): 0 or the error number.
int WriteDevice(const DeviceOutput& out, std::string_view text);

// Write line end: 0 or the error number.
int EndDeviceLine(const DeviceOutput& out);

// 0 or the error number of the failed close; out holds no handle afterwards.
int CloseDevice(DeviceOutput& out);

}  // namespace console
