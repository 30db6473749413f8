/*
 * Builds the message text once, at construction, so that what() only has to return a stored
 * string.
 */
#include "console/files/run_time_error.h"

#include <utility>

namespace console {

RunTimeError::RunTimeError(int number, Location location, std::string file)
    : number_(number),
      location_(location),
      file_(std::move(file)),
      what_("run-time error " + std::to_string(number) + " at " + std::to_string(location)) {}

}  // namespace console
