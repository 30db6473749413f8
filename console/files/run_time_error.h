// The one way a failing operation of the console and file layer leaves: a numbered
// run-time error thrown to the program's top level, which shows the error report and
// ends the program. Nothing in between catches it. The text files are the part of the
// console that raises it (the screen and the keys raise none, a lost terminal ends the
// program quietly), so it lives with them; the dialogue raises it for its own refusals.
#pragma once

#include <exception>
#include <string>

namespace console {

// Where in the dialogue the failing operation was called; each call site has its own.
using Location = int;

class RunTimeError : public std::exception {
 public:
  // file: the name of the file the failing operation was about, as the caller gave it,
  // where the layer knows it (empty otherwise); for the explanation after the report.
  RunTimeError(int number, Location location, std::string file = {});
  int number() const { return number_; }
  Location location() const { return location_; }
  const std::string& file() const { return file_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  Location location_;
  std::string file_;
  std::string what_;
};

// Error numbers the layer raises by name, so call sites read as their cause.
namespace error {
inline constexpr int INVALID_ARGUMENT = 5;
inline constexpr int OVERFLOW = 6;
inline constexpr int OUT_OF_MEMORY = 7;
inline constexpr int DIVISION_BY_ZERO = 11;
inline constexpr int OUT_OF_STRING_SPACE = 14;
inline constexpr int STRING_TOO_LONG = 15;
inline constexpr int DEVICE_TIMEOUT = 24;
inline constexpr int OUT_OF_PAPER = 27;
inline constexpr int INTERNAL = 51;
inline constexpr int BAD_FILE_MODE = 54;
inline constexpr int FILE_NOT_FOUND = 53;
inline constexpr int FILE_ALREADY_OPEN = 55;
inline constexpr int DEVICE_IO = 57;
inline constexpr int DISK_FULL = 61;
inline constexpr int INPUT_PAST_END = 62;
inline constexpr int BAD_FILE_NAME = 64;
inline constexpr int TOO_MANY_FILES = 67;
inline constexpr int DEVICE_UNAVAILABLE = 68;
inline constexpr int WRITE_PROTECTED = 70;
inline constexpr int DISK_NOT_READY = 71;
inline constexpr int DISK_MEDIA = 72;
inline constexpr int ACCESS_DENIED = 75;
inline constexpr int PATH_NOT_FOUND = 76;
}  // namespace error

}  // namespace console
