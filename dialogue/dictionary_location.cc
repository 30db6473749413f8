/*
 * Finds the dictionary for each mode and makes it ready to read. For the command line it tries
 * candidate paths in a fixed order and loads the first that exists. For the full-screen program it
 * opens the named file once beforehand: a regular file is only checked and left to be read later
 * by name, while a pipe or device is drained into memory. That check reports problems as returned
 * text, whereas the command-line path throws DictionaryError.
 */
#include "dialogue/dictionary_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>

#include "console/files/disk_file.h"
#include "console/files/file_names.h"
#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"
#include "dialogue/lexicon.h"
#include "dialogue/screen_texts.h"
#include "dialogue/word_encoding.h"

#if !defined(VOXIBAR_DICTIONARY_FROM_BINARY) || !defined(VOXIBAR_INSTALLED_DICTIONARY)
#error "the installed dictionary's paths are set by the build"
#endif

namespace dialogue {
namespace {

// True for whatever stat reaches, a folder included; a dangling link or a path that cannot be
// searched counts as missing.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The folder of the running program, from /proc; empty when it cannot be read.
std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating zero and cuts a long path silently, so a completely filled buffer
  // is treated as unreadable.
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return {};
  const std::string program(path, static_cast<std::size_t>(n));
  // The slash is kept, so a relative path can be appended directly: "/usr/bin/voxibar" gives
  // "/usr/bin/".
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

std::string BuiltInDictionary() { return VOXIBAR_INSTALLED_DICTIONARY; }

std::optional<std::string> InstalledDictionary() {
  if (const std::string folder = ProgramFolder(); !folder.empty()) {
    // Lexically normal, so that messages name it as a user would write it.
    const std::string beside =
        std::filesystem::path(folder + VOXIBAR_DICTIONARY_FROM_BINARY).lexically_normal();
    if (Exists(beside)) return beside;
  }
  if (Exists(BuiltInDictionary())) return BuiltInDictionary();
  return std::nullopt;
}

std::optional<std::string> DefaultDictionary() {
  const std::string here(text::DICTIONARY_NAME);
  if (Exists(here)) return here;
  return InstalledDictionary();
}

Lexicon LoadCommandLineDictionary(const std::optional<std::string>& named) {
  // A named file gets no fallback: if it cannot be read, the error is about that file and no
  // default is tried.
  if (named) return LoadLexicon(*named);
  if (const auto found = DefaultDictionary()) return LoadLexicon(*found);
  throw DictionaryError("no dictionary: neither ./dico.txt nor " + BuiltInDictionary() +
                        " exists (name one with -d FILE)");
}

std::optional<std::string> PrepareFullScreenDictionary(std::string_view name,
                                                       FullScreenDictionary& dictionary) {
  const std::string quoted = Printable(name);
  if (console::NameError(name) != 0) return quoted + ": not a valid file name";
  if (console::DeviceOf(name) != console::Device::DISK) return quoted + ": a device, not a file";
  // Without O_NONBLOCK, opening a FIFO that has no writer would block right here.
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
  // held stays unset for a regular file; only the name is passed on.
  if (S_ISREG(info.st_mode)) return std::nullopt;

  const bool fifo = S_ISFIFO(info.st_mode);
  // A FIFO's source waits for its writer without blocking; anything else reads blocking.
  if (!fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  console::FileBlockSource source(fd, fifo, console::DevicePaths{}.fifo_wait_ms);
  constexpr std::size_t PIECE = 64 * 1024;
  std::string bytes;
  try {
    for (;;) {
      const std::size_t had = bytes.size();
      bytes.resize(had + PIECE);
      const console::FetchResult got = source.Fetch(std::span(bytes.data() + had, PIECE));
      // Saved at once, because building the message below may change errno.
      const int err = errno;
      if (got.error != 0) {
        if (fifo && got.error == console::error::DEVICE_IO) {
          return quoted + ": nobody writes to it (a FIFO without a writer)";
        }
        return quoted + ": " + std::strerror(err);
      }
      bytes.resize(had + static_cast<std::size_t>(got.count));
      if (got.count == 0) break;
      // Tested after the trim to the bytes really read, so exactly HELD_LIMIT bytes still pass.
      // The shift turns 64 << 20 back into 64 for the message.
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
