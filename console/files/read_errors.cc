#include "console/files/read_errors.h"

#include "console/files/host_errors.h"

namespace console {

int ReadErrorNumber(const input::ReadFailure& failure) {
  using What = input::ReadFailure::What;
  switch (failure.what) {
    case What::HOST:
      return HostErrorNumber(failure.error);
    case What::END_INSIDE_ITEM:
      return error::INPUT_PAST_END;
    case What::NO_WRITER:
    case What::OVER_LIMIT:  // no reader of the full-screen program is bounded
    case What::NONE:
      break;
  }
  return error::DEVICE_IO;
}

}  // namespace console
