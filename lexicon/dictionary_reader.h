// The whole of a dictionary file read into a Lexicon, its format told by its first bytes: a
// lexicon table (lexicon_table.h) or the format of dico.txt. Of dico.txt, every item of
// the file read by the item rules and parsed by the entry rules of the full-screen passes,
// as many as the file holds, and its two skipped characters taken as the word class when
// they are one. An item without a separator stands for the entry before it once more (as
// in the full-screen listing, where it repeats that entry), or for the empty entry when no
// entry came before it; it adds no entry of its own.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "lexicon/lexicon.h"

namespace input {
class BlockSource;
}

namespace lexicon {

// The most data a dictionary may hold (the bytes before its end), so that an endless
// stream ends and memory stays bounded: about 50 times the shipped dictionary.
inline constexpr std::size_t DICTIONARY_LIMIT = std::size_t{64} << 20;

// A column of the lexicon table, for the failures that name one.
enum class TableColumn {
  NONE,
  WRITTEN,
  PHONETIC,
  CLASS,
  PER_MILLION,
  FREQUENCY_SOURCE,
  READING_SOURCE,
  LEMMA,
};

// The column's name in the table's header.
std::string_view ColumnName(TableColumn column);

// Why a dictionary could not be read, in no front end's words.
struct DictionaryFailure {
  enum class What {
    OPEN,                  // open or fstat refused: error
    DEVICE,                // a character device, which may never end
    READ,                  // a read refused: error
    NO_WRITER,             // a FIFO that no writer opened within the wait
    TOO_LARGE,             // more than DICTIONARY_LIMIT bytes of data
    TOO_MANY_ENTRIES,      // more than the lexicon holds (Lexicon::ENTRIES_LIMIT)
    END_AT_MARK,           // the data end inside an item, at the end-of-file byte 1Ah: line
    END_IN_QUOTES,         // the file ends inside an item opened with a double quote: line
    END_WITHOUT_LINE_END,  // the last line has no line end: line
    NO_ENTRY,              // not one entry in the file
    // A lexicon table's line that breaks its rules: line, and column where one is to blame.
    TABLE_LINE_TOO_LONG,  // more than TABLE_LINE_LIMIT bytes
    TABLE_NO_COLUMN,      // the header lacks the column written or phonetic
    TABLE_COLUMN_TWICE,   // the header names a column twice
    TABLE_FIELD_COUNT,    // fields in the row, not those of the header (expected)
    TABLE_ESCAPE,         // a backslash not followed by t, n, r or a backslash
    TABLE_NOT_UTF8,       // bytes that are not UTF-8
    TABLE_TOO_LONG,       // a form or lemma longer than its limit
    TABLE_EMPTY_FORM,     // no written or phonetic form
    TABLE_VALUE,          // a class, frequency or source that the column does not take
  };
  What what;
  int error = 0;         // the host's errno
  std::size_t line = 0;  // where the data end or the row that fails, as an editor numbers lines
  TableColumn column = TableColumn::NONE;
  std::size_t fields = 0;    // TABLE_FIELD_COUNT: the row's
  std::size_t expected = 0;  // TABLE_FIELD_COUNT: the header's
  friend bool operator==(const DictionaryFailure&, const DictionaryFailure&) = default;
};

class DictionaryError : public std::exception {
 public:
  DictionaryError(std::string name, DictionaryFailure failure)
      : name_(std::move(name)), failure_(failure) {}
  // The file's name as it was given, bytes unescaped.
  const std::string& name() const { return name_; }
  const DictionaryFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return "the dictionary cannot be read"; }

 private:
  std::string name_;
  DictionaryFailure failure_;
};

// Every item of source, to its end; name is the file's name for the error. Throws
// DictionaryError.
Lexicon ReadLexicon(input::BlockSource& source, std::string_view name);

// The same from the file at path, opened as named. A FIFO is waited for up to
// input::FIFO_WAIT_MS for its writer (as the full-screen program waits); a character
// device is refused. Throws DictionaryError.
Lexicon LoadLexicon(const std::string& path);

}  // namespace lexicon
