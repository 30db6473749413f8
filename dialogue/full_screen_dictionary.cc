/*
 * Checks the dictionary's name before the screen is taken and answers with a message on failure,
 * or with nothing when the dictionary can be used. A regular file is only opened and examined
 * here: its name is kept and held is left alone. A pipe or device is read to its end, and its
 * bytes go into held only once the whole read has succeeded.
 */
#include "dialogue/full_screen_dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "console/files/file_names.h"
#include "encoding/printable.h"
#include "input/descriptor_source.h"

namespace dialogue {

std::optional<std::string> PrepareFullScreenDictionary(std::string_view name,
                                                       FullScreenDictionary& dictionary) {
  const std::string quoted = encoding::Printable(name);
  if (console::NameError(name) != 0) return quoted + ": not a valid file name";
  if (console::DeviceOf(name) != console::Device::DISK) return quoted + ": a device, not a file";
  // O_NONBLOCK lets the open of a FIFO return at once when it has no writer; a blocking open would
  // hang here, before the timed wait below.
  const int fd = ::open(console::HostPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return quoted + ": " + std::strerror(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) return quoted + ": " + std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return quoted + ": " + std::strerror(EISDIR);
  dictionary.name = name;
  if (S_ISREG(info.st_mode)) return std::nullopt;

  const bool fifo = S_ISFIFO(info.st_mode);
  // A FIFO's source waits for its writer without blocking; anything else reads blocking.
  if (!fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  input::DescriptorSource source(fd);
  if (fifo) source.AwaitWriter(input::FIFO_WAIT_MS);
  constexpr std::size_t PIECE = 64 * 1024;
  std::string bytes;
  try {
    for (;;) {
      const std::size_t had = bytes.size();
      // Grown by a full piece for Fetch to fill, then cut back to what arrived: 100 bytes after
      // 65536 leave 65636.
      bytes.resize(had + PIECE);
      const input::FetchResult got = source.Fetch(std::span(bytes.data() + had, PIECE));
      if (got.failure.what == input::ReadFailure::What::NO_WRITER) {
        return quoted + ": nobody writes to it (a FIFO without a writer)";
      }
      if (got.failure) return quoted + ": " + std::strerror(got.failure.error);
      bytes.resize(had + static_cast<std::size_t>(got.count));
      if (got.count == 0) break;
      // Tested after the piece is added, so exactly HELD_LIMIT bytes still pass.
      if (bytes.size() > HELD_LIMIT) {
        return quoted + ": more than " + std::to_string(HELD_LIMIT >> 20) +
               " MiB, and not a regular file (the full-screen program reads such a "
               "dictionary into memory)";
      }
    }
  } catch (const std::bad_alloc&) {
    return quoted + ": not enough memory to hold it (it is not a regular file)";
  }
  dictionary.held = std::move(bytes);
  return std::nullopt;
}

}  // namespace dialogue
