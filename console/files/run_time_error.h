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
  RunTimeError(int number, Location location);
  int number() const { return number_; }
  Location location() const { return location_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  Location location_;
  std::string what_;
};

// Error numbers the layer raises by name, so call sites read as their cause.
namespace error {
inline constexpr int kInvalidArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kStringTooLong = 15;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kInternal = 51;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMedia = 72;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

}  // namespace console
