// What the file group's parts share: the sizes that bound names and print zones (those of
// items and input blocks are the item reader's), and the host paths behind the printer and
// serial-port device names.
#pragma once

#include <array>
#include <string>

#include "input/descriptor_source.h"

namespace console {

inline constexpr int ZONE_WIDTH = 14;
inline constexpr int NAME_LIMIT = 255;

// Host paths behind the printer and serial-port device names, and how long a device or a
// FIFO is waited for; tests point them elsewhere.
struct DevicePaths {
  std::array<std::string, 3> printers{"/dev/lp0", "/dev/lp1", "/dev/lp2"};
  std::array<std::string, 2> serial_ports{"/dev/ttyS0", "/dev/ttyS1"};
  int printer_timeout_ms = 10000;  // a printer that takes no byte for this long fails with 24
  // A FIFO opened with nobody at its other end is refused with 57 after this long: long
  // enough for a reader or writer started alongside to come, short enough not to seem hung.
  int fifo_wait_ms = input::FIFO_WAIT_MS;
};

}  // namespace console
