// Reading a whole dictionary: its first bytes looked at for the format; a lexicon table
// read whole into one buffer and parsed there; a dico.txt in large requests, its lines
// counted on the way for the failures that name one, each item parsed by the entry rules.
#include "lexicon/dictionary_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "input/buffered_source.h"
#include "input/descriptor_source.h"
#include "input/item_reader.h"
#include "input/line_counting_source.h"
#include "lexicon/entry_parser.h"
#include "lexicon/lexicon_table.h"

namespace lexicon {
namespace {

using What = DictionaryFailure::What;

// The table's first request past its start, when the size of the data is not known.
constexpr std::size_t READ_REQUEST = std::size_t{1} << 20;

// An item holds at most ITEM_LIMIT characters, so both forms fit in the lexicon.
static_assert(input::ITEM_LIMIT <= Lexicon::FORM_LIMIT);

// Adds what item stands for: an entry, or one more item of the entry before.
bool Take(Lexicon& lexicon, std::string_view item) {
  const auto slash = FindSeparator(item);
  if (!slash) return lexicon.Repeat();
  EntryFields fields;
  fields.phonetic = item.substr(2, *slash - 2);
  fields.written = item.substr(*slash + 1);
  fields.word_class = item.substr(0, 2);
  return lexicon.Add(fields);
}

// The bytes of another source, those fetched from it already first: what was looked at to
// tell the format is read again by the reader of that format, and a failure met while
// looking comes after them, as it would have.
class ReplayedSource : public input::BlockSource {
 public:
  ReplayedSource(input::BlockSource& inner, std::string_view fetched, input::ReadFailure failure)
      : inner_(inner), fetched_(fetched), failure_(failure) {}

  input::FetchResult Fetch(std::span<char> block) override {
    if (!fetched_.empty()) {
      const std::size_t count = std::min(block.size(), fetched_.size());
      std::memcpy(block.data(), fetched_.data(), count);
      fetched_.remove_prefix(count);
      return {static_cast<int>(count)};
    }
    if (failure_) return {0, std::exchange(failure_, {})};
    return inner_.Fetch(block);
  }

 private:
  input::BlockSource& inner_;
  std::string_view fetched_;
  input::ReadFailure failure_;
};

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
  const What how = counted.mark_seen()         ? What::END_AT_MARK
                   : counted.EndsWithLineEnd() ? What::END_IN_QUOTES
                                               : What::END_WITHOUT_LINE_END;
  return {how, 0, counted.LastLine()};
}

// Reads every item of inner; size_hint is about the size of the data.
Lexicon ReadItems(input::BlockSource& inner, std::string_view name, std::size_t size_hint) {
  input::LineCountingSource counted(inner, DICTIONARY_LIMIT);
  input::BufferedSource source(counted);
  input::ItemReader reader(source);
  Lexicon lexicon;
  // A line of the shipped dictionary is about 20 bytes: two of them skipped, a "/" and
  // the two of the line end not kept.
  constexpr std::size_t LINE_BYTES = 16;
  const std::size_t bytes = std::min(size_hint, DICTIONARY_LIMIT);
  lexicon.Reserve(bytes / LINE_BYTES, bytes);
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

// The failure of a fetch outside an item: the host's, or no writer.
DictionaryFailure FetchFailure(const input::ReadFailure& failure) {
  if (failure.what == input::ReadFailure::What::NO_WRITER) return {What::NO_WRITER};
  return {What::READ, failure.error};
}

// A lexicon table whose first bytes are fetched into bytes already: the rest fetched after
// them into the same buffer to the end of the data, then parsed.
Lexicon ReadTable(input::BlockSource& inner, std::string& bytes, std::string_view name,
                  std::size_t size_hint) {
  std::size_t size = bytes.size();
  // One request for the whole of a regular file, with a byte more to see its end (or the
  // limit passed) at once.
  bytes.resize(std::max(std::min(size_hint, DICTIONARY_LIMIT) + 1, size + READ_REQUEST));
  for (;;) {
    if (size == bytes.size()) bytes.resize(std::min(2 * size, DICTIONARY_LIMIT + 1));
    const std::size_t room = std::min<std::size_t>(bytes.size() - size, INT32_MAX);
    const input::FetchResult got = inner.Fetch(std::span(bytes.data() + size, room));
    if (got.failure) throw DictionaryError(std::string(name), FetchFailure(got.failure));
    if (got.count == 0) break;
    size += static_cast<std::size_t>(got.count);
    if (size > DICTIONARY_LIMIT) throw DictionaryError(std::string(name), {What::TOO_LARGE});
  }
  bytes.resize(size);
  return ParseLexiconTable(bytes, name);
}

// Reads the dictionary of inner, in the format its first bytes tell.
Lexicon Read(input::BlockSource& inner, std::string_view name, std::size_t size_hint) {
  std::string start(TABLE_SIGNATURE_BYTES, '\0');
  std::size_t size = 0;
  input::ReadFailure failure;
  while (size < start.size()) {
    const input::FetchResult got = inner.Fetch(std::span(start.data() + size, start.size() - size));
    if (got.failure) {
      failure = got.failure;
      break;
    }
    if (got.count == 0) break;
    size += static_cast<std::size_t>(got.count);
  }
  start.resize(size);
  if (!failure && IsLexiconTable(start)) return ReadTable(inner, start, name, size_hint);
  ReplayedSource replayed(inner, start, failure);
  return ReadItems(replayed, name, size_hint);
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
