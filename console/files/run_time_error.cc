#include "console/files/run_time_error.h"

namespace console {

RunTimeError::RunTimeError(int number, Location location)
    : number_(number),
      location_(location),
      what_("run-time error " + std::to_string(number) + " at " + std::to_string(location)) {}

}  // namespace console
