#include "dialogue/full_screen_dictionary.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "console/files/file_names.h"
#include "encoding/printable.h"
#include "input/descriptor_source.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/lexicon_table.h"

namespace dialogue {
namespace {

// The full-screen program reads dico.txt's lines only; a lexicon table would be read as
// entries that match nothing, so it is refused with what reads it.
std::optional<std::string> LexiconTableRefusal(const std::string& quoted, std::string_view start) {
  if (!lexicon::IsLexiconTable(start)) return std::nullopt;
  return quoted +
         ": a lexicon table, which the command line reads (voxibar -d FILE WORD); the "
         "full-screen program reads a dico.txt";
}

}  // namespace

std::optional<std::string> PrepareFullScreenDictionary(std::string_view name,
                                                       FullScreenDictionary& dictionary) {
  const std::string quoted = encoding::Printable(name);
  if (console::NameError(name) != 0) return quoted + ": not a valid file name";
  if (console::DeviceOf(name) != console::Device::DISK) return quoted + ": a device, not a file";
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
  if (S_ISREG(info.st_mode)) {
    char start[lexicon::TABLE_SIGNATURE_BYTES];
    const ssize_t got = ::pread(fd, start, sizeof start, 0);
    if (got < 0) return quoted + ": " + std::strerror(errno);
    return LexiconTableRefusal(quoted, std::string_view(start, static_cast<std::size_t>(got)));
  }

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
      bytes.resize(had + PIECE);
      const input::FetchResult got = source.Fetch(std::span(bytes.data() + had, PIECE));
      if (got.failure.what == input::ReadFailure::What::NO_WRITER) {
        return quoted + ": nobody writes to it (a FIFO without a writer)";
      }
      if (got.failure) return quoted + ": " + std::strerror(got.failure.error);
      bytes.resize(had + static_cast<std::size_t>(got.count));
      if (got.count == 0) break;
      if (bytes.size() > HELD_LIMIT) {
        return quoted + ": more than " + std::to_string(HELD_LIMIT >> 20) +
               " MiB, and not a regular file (the full-screen program reads such a "
               "dictionary into memory)";
      }
    }
  } catch (const std::bad_alloc&) {
    return quoted + ": not enough memory to hold it (it is not a regular file)";
  }
  if (auto refusal = LexiconTableRefusal(quoted, bytes)) return refusal;
  dictionary.held = std::move(bytes);
  return std::nullopt;
}

std::optional<std::string> InstalledInstead() {
  if (console::FindExisting(lexicon::DICTIONARY_NAME)) return std::nullopt;
  return lexicon::InstalledDictionary();
}

std::string InstalledNotice(std::string_view dictionary) {
  char folder[PATH_MAX];
  const std::string here = encoding::Printable(getcwd(folder, sizeof folder) ? folder : ".");
  return "voxibar: no " + std::string(lexicon::DICTIONARY_NAME) + " in " + here +
         ": reading the installed " + encoding::Printable(dictionary) + "; result files go to " +
         here;
}

}  // namespace dialogue
