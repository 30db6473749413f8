// Reading a whole dictionary: the file's bytes in large requests, their lines counted on
// the way for the failures that name one, each item parsed by the entry rules.
#include "lexicon/dictionary_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "input/buffered_source.h"
#include "input/descriptor_source.h"
#include "input/item_reader.h"
#include "input/line_counting_source.h"
#include "lexicon/entry_parser.h"

namespace lexicon {
namespace {

using What = DictionaryFailure::What;

// An item holds at most ITEM_LIMIT characters, so both forms fit in the lexicon.
static_assert(input::ITEM_LIMIT <= Lexicon::FORM_LIMIT);

// Adds what item stands for: an entry, or one more item of the entry before.
bool Take(Lexicon& lexicon, std::string_view item) {
  const auto slash = FindSeparator(item);
  if (!slash) return lexicon.Repeat();
  return lexicon.Add(item.substr(2, *slash - 2), item.substr(*slash + 1));
}

// What the reading that failed means for the dictionary; where its data end inside an
// item, the lines counted tell where and how.
DictionaryFailure FailureOf(const input::ReadFailure& failure,
                            const input::LineCountingSource& counted) {
  switch (failure.what) {
    case input::ReadFailure::What::HOST:
      return {What::READ, failure.error};
    case input::ReadFailure::What::NO_WRITER:
      return {What::NO_WRITER};
    case input::ReadFailure::What::OVER_LIMIT:
      return {What::TOO_LARGE};
    case input::ReadFailure::What::NONE:
    case input::ReadFailure::What::END_INSIDE_ITEM:
      break;
  }
  const What how = counted.mark_seen()        ? What::END_AT_MARK
                   : counted.EndsWithLineEnd() ? What::END_IN_QUOTES
                                               : What::END_WITHOUT_LINE_END;
  return {how, 0, counted.LastLine()};
}

// Reads every item of inner; size_hint is about the size of the data.
Lexicon Read(input::BlockSource& inner, std::string_view name, std::size_t size_hint) {
  input::LineCountingSource counted(inner, DICTIONARY_LIMIT);
  input::BufferedSource source(counted);
  input::ItemReader reader(source);
  Lexicon lexicon;
  lexicon.Reserve(std::min(size_hint, DICTIONARY_LIMIT));
  try {
    reader.Start();
    while (!reader.AtEnd()) {
      if (!Take(lexicon, reader.ReadItemView())) {
        throw DictionaryError(std::string(name), {What::TOO_MANY_ENTRIES});
      }
    }
  } catch (const input::ReadError& e) {
    throw DictionaryError(std::string(name), FailureOf(e.failure(), counted));
  }
  if (lexicon.size() == 0) throw DictionaryError(std::string(name), {What::NO_ENTRY});
  return lexicon;
}

}  // namespace

Lexicon ReadLexicon(input::BlockSource& source, std::string_view name) {
  return Read(source, name, 0);
}

Lexicon LoadLexicon(const std::string& path) {
  // Without blocking, so that a FIFO's open never waits for its writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw DictionaryError(path, {What::OPEN, errno});
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) throw DictionaryError(path, {What::OPEN, errno});
  // A terminal, /dev/zero or /dev/urandom: no end that a dictionary could wait for.
  if (S_ISCHR(info.st_mode)) throw DictionaryError(path, {What::DEVICE});
  input::DescriptorSource file(fd);
  if (S_ISFIFO(info.st_mode)) {
    file.AwaitWriter(input::FIFO_WAIT_MS);
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  const bool regular = S_ISREG(info.st_mode);
  return Read(file, path, regular ? static_cast<std::size_t>(info.st_size) : 0);
}

}  // namespace lexicon
