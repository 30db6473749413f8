// Reading the lexicon table: the bytes cut at line ends and tabs in place, each field a
// view of the file's bytes unless it holds an escape (then decoded into a buffer kept for
// its column), checked and handed to the lexicon, which copies it once. The shipped table
// holds few escapes, so a row costs a few scans of its bytes and no allocation.
#include "lexicon/lexicon_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/padded_views.h"

namespace lexicon {
namespace {

using What = DictionaryFailure::What;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view FIRST_COLUMN = "written";
static_assert(TABLE_SIGNATURE_BYTES == BYTE_ORDER_MARK.size() + FIRST_COLUMN.size() + 1);

constexpr std::array<TableColumn, 7> KNOWN_COLUMNS = {
    TableColumn::WRITTEN,     TableColumn::PHONETIC,         TableColumn::CLASS,
    TableColumn::PER_MILLION, TableColumn::FREQUENCY_SOURCE, TableColumn::READING_SOURCE,
    TableColumn::LEMMA,
};

// A source's name in its column.
template <class Source>
struct SourceName {
  std::string_view name;
  Source source;
};
constexpr std::array<SourceName<FrequencySource>, 6> FREQUENCY_SOURCES = {{
    {"subtitles", FrequencySource::SUBTITLES},
    {"wikipedia", FrequencySource::WIKIPEDIA},
    {"both", FrequencySource::BOTH},
    {"littre", FrequencySource::LITTRE},
    {"estimated", FrequencySource::ESTIMATED},
    {"floor", FrequencySource::FLOOR},
}};
constexpr std::array<SourceName<ReadingSource>, 3> READING_SOURCES = {{
    {"checked", ReadingSource::CHECKED},
    {"derived", ReadingSource::DERIVED},
    {"synthesised", ReadingSource::SYNTHESISED},
}};

// Whether text is UTF-8: no overlong form, surrogate or code point past U+10FFFF. Runs of
// ASCII, nearly all of a French table, are passed eight bytes at a time.
bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080u) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the first
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= more; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
    }
    p += more + 1;
  }
  return true;
}

class TableParser {
  struct Field {
    std::string_view bytes;
    bool escaped;  // holds a backslash
    bool ascii;
  };

 public:
  TableParser(std::string_view bytes, std::string_view name) : rest_(bytes), name_(name) {}

  Lexicon Parse() {
    if (rest_.starts_with(BYTE_ORDER_MARK)) rest_.remove_prefix(BYTE_ORDER_MARK.size());
    Lexicon lexicon(TextEncoding::UTF8);
    // Nearly every row is a line and an entry, and its texts are shorter than the line.
    const auto lines = static_cast<std::size_t>(std::count(rest_.begin(), rest_.end(), '\n'));
    lexicon.Reserve(lines, rest_.size());
    std::string_view line;
    if (!NextLine(line)) Fail({What::NO_ENTRY});
    ReadHeader(line);
    while (NextLine(line)) {
      if (!lexicon.Add(ReadRow(line))) Fail({What::TOO_MANY_ENTRIES});
    }
    if (lexicon.size() == 0) Fail({What::NO_ENTRY});
    return lexicon;
  }

 private:
  [[noreturn]] void Fail(DictionaryFailure failure) const {
    throw DictionaryError(std::string(name_), failure);
  }
  [[noreturn]] void FailAt(What what, TableColumn column = TableColumn::NONE) const {
    DictionaryFailure failure{what};
    failure.line = line_number_;
    failure.column = column;
    Fail(failure);
  }

  // The next line, its end taken off; false at the end of the bytes.
  bool NextLine(std::string_view& line) {
    if (rest_.empty()) return false;
    ++line_number_;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > TABLE_LINE_LIMIT) FailAt(What::TABLE_LINE_TOO_LONG);
    return true;
  }

  // The fields of line into fields_, cut at tabs, each marked with what Text must do. The
  // bytes are looked at 16 at a time (a search per tab and per backslash would cost a call
  // each, and a look at each byte a branch each).
  void Split(std::string_view line) {
    fields_.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    start_ = p;
    escaped_ = false;
    high_ = false;
    for (; end - p >= static_cast<std::ptrdiff_t>(LOOK_BYTES); p += LOOK_BYTES) {
      unsigned tabs = BytesEqualTo(p, '\t');
      const unsigned slashes = BytesEqualTo(p, '\\');
      const unsigned highs = HighBits(p);
      unsigned taken = 0;  // the bits of the fields ended in this look
      while (tabs != 0) {
        const unsigned below = (tabs & -tabs) - 1;
        escaped_ = escaped_ || (slashes & below & ~taken) != 0;
        high_ = high_ || (highs & below & ~taken) != 0;
        EndField(p + std::countr_zero(tabs));
        taken = below | (below + 1);
        tabs &= tabs - 1;
      }
      escaped_ = escaped_ || (slashes & ~taken) != 0;
      high_ = high_ || (highs & ~taken) != 0;
    }
    for (; p < end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      high_ = high_ || c >= 0x80;
      if (c == '\\') escaped_ = true;
      if (c == '\t') EndField(p);
    }
    EndField(end);
  }

  // The field from start_ to tab (or the line's end), and the next one starting after it.
  void EndField(const char* tab) {
    fields_.push_back(
        {std::string_view(start_, static_cast<std::size_t>(tab - start_)), escaped_, !high_});
    start_ = tab + 1;
    escaped_ = false;
    high_ = false;
  }

  // Bit k set where p[k] is not ASCII, for k below 16.
  static unsigned HighBits(const char* p) {
#if defined(__SSE2__)
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
#else
    unsigned bits = 0;
    for (std::size_t k = 0; k < LOOK_BYTES; ++k) {
      bits |= static_cast<unsigned>(static_cast<unsigned char>(p[k]) >= 0x80) << k;
    }
    return bits;
#endif
  }

  void ReadHeader(std::string_view line) {
    Split(line);
    columns_.assign(fields_.size(), TableColumn::NONE);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      for (const TableColumn column : KNOWN_COLUMNS) {
        if (fields_[i].bytes != ColumnName(column)) continue;
        if (std::find(columns_.begin(), columns_.end(), column) != columns_.end()) {
          FailAt(What::TABLE_COLUMN_TWICE, column);
        }
        columns_[i] = column;
      }
    }
    for (const TableColumn needed : {TableColumn::WRITTEN, TableColumn::PHONETIC}) {
      if (std::find(columns_.begin(), columns_.end(), needed) == columns_.end()) {
        FailAt(What::TABLE_NO_COLUMN, needed);
      }
    }
  }

  EntryFields ReadRow(std::string_view line) {
    Split(line);
    if (fields_.size() != columns_.size()) {
      DictionaryFailure failure{What::TABLE_FIELD_COUNT};
      failure.line = line_number_;
      failure.fields = fields_.size();
      failure.expected = columns_.size();
      Fail(failure);
    }
    EntryFields entry;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const TableColumn column = columns_[i];
      if (column == TableColumn::NONE) continue;
      const std::string_view text = Text(fields_[i], column);
      switch (column) {
        case TableColumn::WRITTEN:
          entry.written = Form(text, column, TABLE_TEXT_LIMIT);
          break;
        case TableColumn::PHONETIC:
          entry.phonetic = Form(text, column, TABLE_PHONETIC_LIMIT);
          break;
        case TableColumn::CLASS:
          if (!text.empty() && !IsWordClass(text)) FailAt(What::TABLE_VALUE, column);
          entry.word_class = text;
          break;
        case TableColumn::PER_MILLION:
          entry.per_million = Frequency(text, column);
          break;
        case TableColumn::FREQUENCY_SOURCE:
          entry.frequency_source = Named(FREQUENCY_SOURCES, text, column, FrequencySource::NONE);
          break;
        case TableColumn::READING_SOURCE:
          entry.reading_source = Named(READING_SOURCES, text, column, ReadingSource::NONE);
          break;
        case TableColumn::LEMMA:
          if (text.size() > TABLE_TEXT_LIMIT) FailAt(What::TABLE_TOO_LONG, column);
          entry.lemma = text;
          break;
        case TableColumn::NONE:
          break;
      }
    }
    return entry;
  }

  // The field's text, checked to be UTF-8 and its escapes decoded (into the column's own
  // buffer, so that it lasts the row).
  std::string_view Text(const Field& f, TableColumn column) {
    std::string_view field = f.bytes;
    if (!f.ascii && !IsUtf8(field)) FailAt(What::TABLE_NOT_UTF8, column);
    if (!f.escaped) return field;
    std::size_t slash = field.find('\\');
    std::string& decoded = decoded_[static_cast<std::size_t>(column)];
    decoded.clear();
    while (slash != std::string_view::npos) {
      decoded.append(field.substr(0, slash));
      if (slash + 1 == field.size()) FailAt(What::TABLE_ESCAPE, column);
      switch (field[slash + 1]) {
        case 't':
          decoded += '\t';
          break;
        case 'n':
          decoded += '\n';
          break;
        case 'r':
          decoded += '\r';
          break;
        case '\\':
          decoded += '\\';
          break;
        default:
          FailAt(What::TABLE_ESCAPE, column);
      }
      field.remove_prefix(slash + 2);
      slash = field.find('\\');
    }
    decoded.append(field);
    return decoded;
  }

  std::string_view Form(std::string_view text, TableColumn column, std::size_t limit) const {
    if (text.empty()) FailAt(What::TABLE_EMPTY_FORM, column);
    if (text.size() > limit) FailAt(What::TABLE_TOO_LONG, column);
    return text;
  }

  // Uses per million words: a decimal number, at least 0; none for an empty field.
  std::optional<float> Frequency(std::string_view text, TableColumn column) const {
    if (text.empty()) return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0) {
      FailAt(What::TABLE_VALUE, column);
    }
    return value;
  }

  template <class Names, class Source>
  Source Named(const Names& names, std::string_view text, TableColumn column, Source none) const {
    if (text.empty()) return none;
    for (const auto& n : names) {
      if (n.name == text) return n.source;
    }
    FailAt(What::TABLE_VALUE, column);
  }

  std::string_view rest_;
  std::string_view name_;
  std::size_t line_number_ = 0;
  std::vector<TableColumn> columns_;  // of each field, NONE for a column passed over
  std::vector<Field> fields_;
  const char* start_ = nullptr;  // of the field being cut
  bool escaped_ = false;
  bool high_ = false;
  std::array<std::string, KNOWN_COLUMNS.size() + 1> decoded_;
};

}  // namespace

std::string_view ColumnName(TableColumn column) {
  switch (column) {
    case TableColumn::WRITTEN:
      return "written";
    case TableColumn::PHONETIC:
      return "phonetic";
    case TableColumn::CLASS:
      return "class";
    case TableColumn::PER_MILLION:
      return "per_million";
    case TableColumn::FREQUENCY_SOURCE:
      return "frequency_source";
    case TableColumn::READING_SOURCE:
      return "reading_source";
    case TableColumn::LEMMA:
      return "lemma";
    case TableColumn::NONE:
      break;
  }
  return {};
}

bool IsLexiconTable(std::string_view start) {
  if (start.starts_with(BYTE_ORDER_MARK)) start.remove_prefix(BYTE_ORDER_MARK.size());
  if (!start.starts_with(FIRST_COLUMN)) return false;
  start.remove_prefix(FIRST_COLUMN.size());
  return start.empty() || start[0] == '\t' || start[0] == '\n' || start[0] == '\r';
}

Lexicon ParseLexiconTable(std::string_view bytes, std::string_view name) {
  return TableParser(bytes, name).Parse();
}

}  // namespace lexicon
