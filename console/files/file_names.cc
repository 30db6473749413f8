// Device prefixes and the letter-case lookup of disk names; see file_names.h.
#include "console/files/file_names.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <utility>

#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"

namespace console {
namespace {

// Only a to z change, whatever the locale; bytes of a multi-byte character pass unchanged, so
// accented letters match only in the same case.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// Spelled in upper case and exactly five characters long, because DeviceOf compares them with an
// upper-cased five-character prefix.
constexpr std::array<std::pair<std::string_view, Device>, 8> DEVICE_NAMES{{
    {"KYBD:", Device::KEYBOARD},
    {"SCRN:", Device::SCREEN},
    {"NULL:", Device::NOTHING},
    {"LPT1:", Device::PRINTER1},
    {"LPT2:", Device::PRINTER2},
    {"LPT3:", Device::PRINTER3},
    {"COM1:", Device::SERIAL1},
    {"COM2:", Device::SERIAL2},
}};

}  // namespace

std::string_view UsedName(std::string_view name) { return name.substr(0, NAME_LIMIT); }

int NameError(std::string_view used) {
  if (used.empty() || used.find('\0') != std::string_view::npos) return error::BAD_FILE_NAME;
  return 0;
}

// Text after the prefix is ignored: "lpt1:x" gives PRINTER1, while "LPT1" without its colon is a
// disk name.
Device DeviceOf(std::string_view used) {
  const std::string prefix = UpperCased(used.substr(0, 5));
  for (const auto& [name, device] : DEVICE_NAMES) {
    if (prefix == name) return device;
  }
  return Device::DISK;
}

std::optional<std::string> FindExisting(std::string_view used) {
  const std::string_view::size_type slash = used.find_last_of('/');
  // The slash stays on the directory, so "/x" lists "/" rather than an empty path.
  const std::string directory(slash == std::string_view::npos ? "." : used.substr(0, slash + 1));
  const std::string_view last = slash == std::string_view::npos ? used : used.substr(slash + 1);
  // A name ending in a slash has no last component to match.
  if (last.empty()) return std::nullopt;
  const std::string upper = UpperCased(last);

  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  // The name as typed wins; among the others the lowest in byte order, which is the
  // upper-cased spelling when that one exists.
  std::optional<std::string> best;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view stored(entry->d_name);
    if (UpperCased(stored) != upper) continue;
    if (stored == last) {
      // Copied, since the entry's storage may be reused by the next readdir and is gone after
      // closedir.
      best = std::string(stored);
      break;
    }
    // Upper-case letters sort before lower-case ones: for "data", a stored "DATA" beats "Data" in
    // whatever order the host lists them.
    if (!best || stored < *best) best = std::string(stored);
  }
  closedir(listing);
  if (!best) return std::nullopt;
  // A name without a slash comes back without the "." that was listed.
  return std::string(used.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + *best;
}

std::string HostPath(std::string_view used) {
  if (std::optional<std::string> existing = FindExisting(used)) return *std::move(existing);
  return std::string(used);
}

}  // namespace console
