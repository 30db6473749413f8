/*
 * Turns read failures into text for the user, choosing by the failure's kind and filling in its
 * line, column or limit. DictionaryMessage starts from the dictionary's name and adds the detail
 * its kind calls for, borrowing ReadFailureText for a FIFO without a writer and ValueRule for a
 * bad table value. Operating system errors in both go through HostText. The text is returned, not
 * printed, and has no line end.
 */
#include "command_line/messages.h"

#include <cstring>

#include "encoding/printable.h"
#include "input/block_source.h"
#include "input/descriptor_source.h"
#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon_table.h"

namespace command_line {
namespace {

// Whole seconds are given as seconds, anything else in milliseconds: 1000 gives "1 second", 3000
// "3 seconds", 2500 "2500 ms".
std::string Duration(int ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " ms";
}

// An error of 0 carries no system error, and strerror would describe it as success, so a general
// phrase is used instead.
std::string HostText(int error) { return error != 0 ? std::strerror(error) : "read error"; }

// What a column of the lexicon table takes, for a value it does not.
std::string ValueRule(lexicon::TableColumn column) {
  switch (column) {
    case lexicon::TableColumn::CLASS:
      return "not a word class (two capital letters, such as NM)";
    case lexicon::TableColumn::PER_MILLION:
      return "not a frequency (a decimal number such as 12.5, at least 0)";
    case lexicon::TableColumn::FREQUENCY_SOURCE:
      return "not one of subtitles, wikipedia, both, littre, estimated, floor";
    case lexicon::TableColumn::READING_SOURCE:
      return "not one of checked, derived, synthesised";
    default:
      return "not a value of the column";
  }
}

}  // namespace

std::string ReadFailureText(const input::ReadFailure& failure) {
  using What = input::ReadFailure::What;
  switch (failure.what) {
    case What::NO_WRITER:
      return "a FIFO nobody writes to (none came within " + Duration(input::FIFO_WAIT_MS) + ")";
    case What::OVER_LIMIT:
      return "too large";
    case What::END_INSIDE_ITEM:
      return "the data end inside an item";
    // NONE shares the fallback with HOST, so a failure without a kind still yields "read error"
    // when its error is 0.
    case What::HOST:
    case What::NONE:
      break;
  }
  return HostText(failure.error);
}

std::string DictionaryMessage(const lexicon::DictionaryError& error) {
  using What = lexicon::DictionaryFailure::What;
  const lexicon::DictionaryFailure& failure = error.failure();
  std::string message = encoding::Printable(error.name());
  // Both prefixes are built before the switch though only some kinds use them, so ColumnName has
  // to accept whatever column the failure holds, even when no column is at fault.
  const std::string at_line = ":" + std::to_string(failure.line) + ": ";
  const std::string column(lexicon::ColumnName(failure.column));
  switch (failure.what) {
    case What::OPEN:
    case What::READ:
      return message + ": " + HostText(failure.error);
    case What::DEVICE:
      return message + ": a device, not a file";
    case What::NO_WRITER:
      return message + ": " + ReadFailureText({input::ReadFailure::What::NO_WRITER});
    case What::TOO_LARGE:
      // The shift divides by 2^20 to give whole MiB, dropping any remainder: a limit of 3145728
      // bytes would read as 3.
      return message + ": too large (more than " + std::to_string(lexicon::DICTIONARY_LIMIT >> 20) +
             " MiB)";
    case What::TOO_MANY_ENTRIES:
      return message + ": too large (more than 4 GiB of entries)";
    case What::END_AT_MARK:
      return message + at_line + "the data end inside an item, at the end-of-file byte 1Ah";
    case What::END_IN_QUOTES:
      return message + at_line + "the file ends inside an item opened with a double quote";
    case What::END_WITHOUT_LINE_END:
      return message + at_line + "the last line has no line end";
    case What::NO_ENTRY:
      return message + ": no dictionary entry in the file (lines such as NMb3/bon)";
    case What::TABLE_LINE_TOO_LONG:
      return message + at_line + "a line longer than " + std::to_string(lexicon::TABLE_LINE_LIMIT) +
             " bytes";
    case What::TABLE_NO_COLUMN:
      return message + at_line + "the header has no column " + column;
    case What::TABLE_COLUMN_TWICE:
      return message + at_line + "the header names the column " + column + " twice";
    case What::TABLE_FIELD_COUNT:
      return message + at_line + std::to_string(failure.fields) + " fields where the header has " +
             std::to_string(failure.expected);
    case What::TABLE_ESCAPE:
      return message + at_line + column + ": a backslash not followed by t, n, r or a backslash";
    case What::TABLE_NOT_UTF8:
      return message + at_line + column + ": not valid UTF-8";
    case What::TABLE_TOO_LONG:
      // The phonetic column has a limit of its own, so the number shown depends on the column at
      // fault.
      return message + at_line + column + ": longer than " +
             std::to_string(failure.column == lexicon::TableColumn::PHONETIC
                                ? lexicon::TABLE_PHONETIC_LIMIT
                                : lexicon::TABLE_TEXT_LIMIT) +
             " bytes";
    case What::TABLE_EMPTY_FORM:
      return message + at_line + "no " + column + " form";
    case What::TABLE_VALUE:
      return message + at_line + column + ": " + ValueRule(failure.column);
  }
  // A kind with no case above ends here, with the name as the whole message.
  return message;
}

}  // namespace command_line
