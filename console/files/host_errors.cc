// The errno table of the text files, in one place so every request maps alike.
#include "console/files/host_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "console/files/run_time_error.h"

namespace console {

int HostErrorNumber(int err) {
  switch (err) {
    case ENOENT:
      return error::FILE_NOT_FOUND;
    // A path component that is not a directory, or one that cannot be resolved because
    // its symbolic links loop: either way the directory named in the path is not there.
    case ENOTDIR:
    case ELOOP:
      return error::PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return error::ACCESS_DENIED;
    case EROFS:
      return error::WRITE_PROTECTED;
    case EMFILE:
    case ENFILE:
      return error::TOO_MANY_FILES;
    case ENOMEM:
      return error::OUT_OF_MEMORY;
    // A file that may not grow is as full as a full disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::DISK_FULL;
    case EIO:
      return error::DISK_MEDIA;
    // No device behind the name, or nobody at the other end of a FIFO any more.
    case ENXIO:
    case ENODEV:
    case EPIPE:
      return error::DEVICE_IO;
    case ENAMETOOLONG:
      return error::BAD_FILE_NAME;
    default:
      return error::INTERNAL;
  }
}

int OpenErrorNumber(int err, const std::string& path) {
  if (err != ENOENT) return HostErrorNumber(err);
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return error::FILE_NOT_FOUND;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  if (stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return error::FILE_NOT_FOUND;
  return error::PATH_NOT_FOUND;
}

}  // namespace console
