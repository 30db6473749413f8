// File names as the layer takes them: the first NAME_LIMIT characters, the device-name
// prefixes, and the lookup that lets a case-sensitive file system answer to names
// compared without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

enum class Device {
  DISK,
  KEYBOARD,  // "KYBD:"
  SCREEN,    // "SCRN:"
  NOTHING,   // "NULL:": everything written is discarded
  PRINTER1,  // "LPT1:" to "LPT3:"
  PRINTER2,
  PRINTER3,
  SERIAL1,  // "COM1:", "COM2:"
  SERIAL2,
};

// The part of name that is used: its first NAME_LIMIT characters.
std::string_view UsedName(std::string_view name);

// 0 when the used name can name a file or device, else the error number: 64 for an empty
// name or one holding a NUL byte (the host would silently cut it there).
int NameError(std::string_view used);

// The device named by the first five characters, upper-cased, or DISK.
Device DeviceOf(std::string_view used);

// The host path of the existing entry that used names: the directories as they stand,
// the last component matched in any letter case (the name as typed first, then the lowest
// in byte order, the upper-cased spelling when it is there). Empty when nothing matches.
std::optional<std::string> FindExisting(std::string_view used);

// The path to open for used: the existing match, or used as typed for a new file.
std::string HostPath(std::string_view used);

}  // namespace console
