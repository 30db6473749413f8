// Reading the whole dictionary: the file's blocks through the item reader, the lines
// counted on the way for messages, each item parsed by the entry rules. See lexicon.h.
#include "dialogue/lexicon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/files/item_reader.h"
#include "console/files/limits_and_paths.h"
#include "console/files/run_time_error.h"
#include "dialogue/descriptor_source.h"
#include "dialogue/entry_parser.h"
#include "dialogue/word_encoding.h"

namespace dialogue {
namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char END_OF_FILE_MARK = '\x1A';

// An item holds at most ITEM_LIMIT characters, so both forms' sizes fit in a byte.
static_assert(console::ITEM_LIMIT - 3 <= 255);

// Hands on the bytes of another source and counts the line ends in the data they hold
// (LF, or a CR not followed by LF), up to the first end-of-file mark, where the data end.
// The inner source is asked for large chunks, counted once each, and the reader's small
// blocks are served from them: counting per small block costs more than reading.
class LineCountingSource : public console::BlockSource {
 public:
  explicit LineCountingSource(console::BlockSource& inner) : inner_(inner), chunk_(CHUNK) {}

  console::FetchResult Fetch(std::span<char> block) override {
    if (next_ == end_) {
      const console::FetchResult got = inner_.Fetch(chunk_);
      if (got.count <= 0) return got;
      next_ = 0;
      end_ = static_cast<std::size_t>(got.count);
      Count(chunk_.data(), chunk_.data() + end_);
      if (over_limit()) return {0, console::error::DEVICE_IO};
    }
    const std::size_t n = std::min(block.size(), end_ - next_);
    std::memcpy(block.data(), chunk_.data() + next_, n);
    next_ += n;
    return {static_cast<int>(n), 0};
  }

  // The line the data end on, as an editor numbers lines.
  std::size_t LastLine() const {
    const bool ended = last_ == LF || last_ == CR;
    return line_ends_ + (after_cr_ ? 1 : 0) + (ended || !any_ ? 0 : 1);
  }
  bool EndsWithLineEnd() const { return last_ == LF || last_ == CR; }
  bool mark_seen() const { return mark_seen_; }
  // The data went past DICTIONARY_LIMIT; the fetch that saw it failed.
  bool over_limit() const { return data_bytes_ > DICTIONARY_LIMIT; }

 private:
  static constexpr std::size_t CHUNK = 64 * 1024;

  void Count(const char* begin, const char* end) {
    if (mark_seen_) return;
    if (const void* mark = std::memchr(begin, END_OF_FILE_MARK, end - begin)) {
      mark_seen_ = true;
      end = static_cast<const char*>(mark);
      if (end == begin) return;
    }
    // A CR that ended the previous chunk is a line end of its own unless LF follows.
    if (after_cr_ && *begin != LF) ++line_ends_;
    // Every LF and every CR but those of CR LF, the last byte's CR aside; in plain loops
    // over byte-wide sums that the compiler turns into many bytes at a time.
    const std::size_t n = static_cast<std::size_t>(end - begin);
    std::size_t lf = 0, cr = 0, cr_lf = 0;
    for (std::size_t at = 0; at < n; at += 255) {
      const std::size_t stop = std::min(n, at + 255);
      const std::size_t pair_stop = std::min(n - 1, stop);  // pairs begin before the last
      std::uint8_t lf_sum = 0, cr_sum = 0, cr_lf_sum = 0;
      for (std::size_t i = at; i < stop; ++i) lf_sum += begin[i] == LF;
      for (std::size_t i = at; i < pair_stop; ++i) {
        cr_sum += begin[i] == CR;
        cr_lf_sum += (begin[i] == CR) & (begin[i + 1] == LF);
      }
      lf += lf_sum;
      cr += cr_sum;
      cr_lf += cr_lf_sum;
    }
    last_ = end[-1];
    data_bytes_ += n;
    line_ends_ += lf + cr - cr_lf;
    after_cr_ = last_ == CR;
    any_ = true;
  }

  console::BlockSource& inner_;
  std::vector<char> chunk_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::size_t line_ends_ = 0;
  std::size_t data_bytes_ = 0;
  bool after_cr_ = false;
  bool mark_seen_ = false;
  bool any_ = false;
  char last_ = 0;
};

// Reads every item of inner; reason says why a fetch failed, size_hint is about the
// size of the data.
Lexicon Read(console::BlockSource& inner, std::string_view name, const std::string* reason,
             std::size_t size_hint) {
  LineCountingSource source(inner);
  console::ItemReader reader(source);
  Lexicon lexicon;
  lexicon.Reserve(size_hint);
  try {
    reader.Start(0);
    while (!reader.AtEnd(0)) {
      if (!lexicon.TakeItem(reader.ReadItemView(0))) {
        throw DictionaryError(Printable(name) + ": too large (more than 4 GiB of entries)");
      }
    }
  } catch (const console::RunTimeError& e) {
    std::string message = Printable(name);
    if (source.over_limit()) {
      throw DictionaryError(message + ": too large (more than " +
                            std::to_string(DICTIONARY_LIMIT >> 20) + " MiB)");
    }
    if (e.number() != console::error::INPUT_PAST_END) {
      message += ": ";
      message += reason != nullptr && !reason->empty() ? *reason : "read error";
      throw DictionaryError(message);
    }
    message += ":" + std::to_string(source.LastLine()) + ": ";
    if (source.mark_seen()) {
      message += "the data end inside an item, at the end-of-file byte 1Ah";
    } else if (source.EndsWithLineEnd()) {
      message += "the file ends inside an item opened with a double quote";
    } else {
      message += "the last line has no line end";
    }
    throw DictionaryError(message);
  }
  if (lexicon.size() == 0) {
    throw DictionaryError(Printable(name) +
                          ": no dictionary entry in the file (lines such as NMb3/bon)");
  }
  return lexicon;
}

}  // namespace

bool Lexicon::TakeItem(std::string_view item) {
  const auto slash = FindSeparator(item);
  if (!slash) {
    if (entries_.empty()) {
      ++leading_items_;
    } else if (entries_.back().items == ENTRIES_LIMIT) {
      return false;
    } else {
      ++entries_.back().items;
    }
    return true;
  }
  const std::string_view kept = item.substr(2);
  if (text_.size() + kept.size() > ENTRIES_LIMIT) return false;
  entries_.push_back({static_cast<std::uint32_t>(text_.size()),
                      static_cast<std::uint8_t>(*slash - 2),
                      static_cast<std::uint8_t>(kept.size() - (*slash - 2) - 1), 1});
  text_ += kept;
  return true;
}

void Lexicon::Reserve(std::size_t bytes) {
  // A line of the shipped dictionary is about 20 bytes, two of them skipped and two the
  // line end.
  constexpr std::size_t LINE_BYTES = 16;
  bytes = std::min(bytes, DICTIONARY_LIMIT);
  text_.reserve(bytes);
  entries_.reserve(bytes / LINE_BYTES);
}

Lexicon ReadLexicon(console::BlockSource& source, std::string_view name) {
  return Read(source, name, nullptr, 0);
}

Lexicon LoadLexicon(const std::string& path) {
  // Without blocking, so that a FIFO's open never waits for its writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw DictionaryError(Printable(path) + ": " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) throw DictionaryError(Printable(path) + ": " + std::strerror(errno));
  // A terminal, /dev/zero or /dev/urandom: no end that a dictionary could wait for.
  if (S_ISCHR(info.st_mode)) throw DictionaryError(Printable(path) + ": a device, not a file");
  DescriptorSource file(fd);
  if (S_ISFIFO(info.st_mode)) {
    file.AwaitWriter(console::DevicePaths{}.fifo_wait_ms);
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  const bool regular = S_ISREG(info.st_mode);
  return Read(file, path, &file.reason(), regular ? static_cast<std::size_t>(info.st_size) : 0);
}

}  // namespace dialogue
