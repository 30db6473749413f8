// The words for each error number the program can meet, and the file they name.
#include "dialogue/error_explanation.h"

#include <string>

#include "console/files/file_names.h"
#include "console/files/limits_and_paths.h"
#include "dialogue/error_locations.h"
#include "encoding/printable.h"
#include "lexicon/dictionary_location.h"
#include "lexicon/entry_parser.h"

namespace dialogue {
namespace {

namespace error = console::error;

// Errors of the dictionary passes concern the dictionary; those of the result file's
// opening and lines concern the result file.
bool AtDictionary(console::Location location) {
  // The answer picks the wording in Words and the fallback name in ExplainError. Locations not
  // listed fall to the result file's side, so a new location that reads the dictionary must be
  // added here.
  switch (location) {
    case at::LOOKUP_OPEN:
    case at::LOOKUP_READ:
    case at::LOOKUP_CLOSE:
    case at::NOT_FOUND_CLOSE:
    case at::SEARCH_OPEN:
    case at::SEARCH_READ:
      return true;
    default:
      return false;
  }
}

// The short name put in parentheses after the number. The views point at string literals and so
// stay valid after the return; a number without a case gets the general words.
std::string_view NameOf(int number) {
  switch (number) {
    case error::INVALID_ARGUMENT:
      return "invalid argument";
    case error::OVERFLOW:
      return "overflow";
    case error::OUT_OF_MEMORY:
      return "out of memory";
    case error::DIVISION_BY_ZERO:
      return "division by zero";
    case error::OUT_OF_STRING_SPACE:
      return "out of string space";
    case error::STRING_TOO_LONG:
      return "string too long";
    case error::DEVICE_TIMEOUT:
      return "device timeout";
    case error::OUT_OF_PAPER:
      return "out of paper";
    case error::INTERNAL:
      return "internal error";
    case error::FILE_NOT_FOUND:
      return "file not found";
    case error::BAD_FILE_MODE:
      return "bad file mode";
    case error::FILE_ALREADY_OPEN:
      return "file already open";
    case error::DEVICE_IO:
      return "device I/O error";
    case error::DISK_FULL:
      return "disk full";
    case error::INPUT_PAST_END:
      return "input past end";
    case error::BAD_FILE_NAME:
      return "bad file name";
    case error::TOO_MANY_FILES:
      return "too many files";
    case error::DEVICE_UNAVAILABLE:
      return "device unavailable";
    case error::WRITE_PROTECTED:
      return "write-protected";
    case error::DISK_NOT_READY:
      return "disk not ready";
    case error::DISK_MEDIA:
      return "disk media error";
    case error::ACCESS_DENIED:
      return "access denied";
    case error::PATH_NOT_FOUND:
      return "path not found";
    default:
      return "run-time error";
  }
}

// The file concerned, spelled out: its path from the root (the folder it lies in, and its
// own name as the program used it), or the device name.
struct File {
  // Words uses this for an internal error, to tell a refused request on a known file from a fault
  // with no file to blame.
  bool named = false;  // else a stand-in for a file the error does not name
  bool device = false;
  std::string path;    // a device name as it stands
  std::string folder;  // "" for a device
  std::string base;
  std::size_t length = 0;  // of the name as the program used it
};

// Splits a name into the parts the sentences need. With the working folder "/home/u", the name
// "./dico.txt" gives path "/home/u/dico.txt", folder "/home/u" and base "dico.txt". An empty name
// yields the words "the file", which read naturally where a path would stand.
File Describe(std::string_view name, std::string_view working_folder) {
  File file;
  if (name.empty()) {
    file.path = file.base = "the file";
    file.folder = working_folder;
    return file;
  }
  file.named = true;
  // Taken before a leading "./" is removed, so the length reported for a name that is too long
  // counts each character the program used.
  file.length = name.size();
  if (console::DeviceOf(name) != console::Device::DISK) {
    file.device = true;
    // A device is shown by the first five characters of its name; whatever follows them is
    // dropped, and folder and base stay empty.
    file.path = name.substr(0, 5);
    return file;
  }
  // "./" adds nothing a reader needs; any other part of the name is kept as typed.
  while (name.starts_with("./")) name.remove_prefix(2);
  std::string path(name);
  if (!name.starts_with('/')) {
    path = std::string(working_folder);
    // The separator is added only when missing, so the root folder "/" gives "/dico.txt" and not
    // "//dico.txt".
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
  }
  // A slash is always found: the path either began with one or has just had one put before the
  // name.
  const std::string::size_type slash = path.find_last_of('/');
  // For a file directly in the root the part before the slash is empty, so "/" is written out.
  file.folder = slash == 0 ? "/" : path.substr(0, slash);
  file.base = path.substr(slash + 1);
  // Moved last, since folder and base are cut from path above.
  file.path = std::move(path);
  return file;
}

// Turns an error number into a sentence that suggests its likely causes. The same number can mean
// different things for a file being read and one being written, so dictionary selects between
// wordings where they differ.
std::string Words(int number, bool dictionary, const File& file, const ExplanationContext& c) {
  const std::string& path = file.path;
  switch (number) {
    case error::FILE_NOT_FOUND:
      if (!dictionary) return "no " + path;
      // The advice to copy names the shipped dictionary's path when the context has one, and
      // otherwise describes where it lies. The -d hint is added only while the default name is in
      // use; a user who has already chosen another dictionary does not see it.
      return "no " + file.base + " in " + file.folder + "; copy " +
             (c.shipped.empty() ? std::string("the dico.txt shipped with voxibar") +
                                      " (share/voxibar/dico.txt under its installation prefix)"
                                : std::string(c.shipped)) +
             " here" + (c.dictionary == lexicon::DICTIONARY_NAME ? " or start voxibar -d FILE" : "");
    case error::INPUT_PAST_END:
      // The count is followed by a fixed "th", which suits 70646; an ENTRY_COUNT ending in 1, 2 or
      // 3 would mostly need another suffix.
      return path + " ends before its " + std::to_string(lexicon::ENTRY_COUNT) +
             "th entry: it has fewer lines (a comma counts as a line break), or its last "
             "line has no line end";
    case error::ACCESS_DENIED:
      if (dictionary) return path + " may not be read (no permission), or is a folder";
      return path +
             " may not be written: no permission, a folder or a locked file of that name, "
             "or it is the dictionary itself";
    case error::PATH_NOT_FOUND:
      return "the folder " + file.folder + " for " + file.base +
             " does not exist, or is not a folder";
    case error::WRITE_PROTECTED:
      return path + " is on a read-only file system";
    case error::DISK_FULL:
      return path +
             " is full: the disk is full or the file may not grow (a file-size limit); "
             "the lines written before are kept";
    case error::TOO_MANY_FILES:
      return "no file handle left to open " + path + " (the limit of open files is reached)";
    case error::DEVICE_IO:
      // The device test comes first because the two sentences after it speak of files and FIFOs by
      // path. Those two differ in direction: the dictionary lacks a writer, the result file a
      // reader.
      if (file.device) return "the printer " + path + " is not there or failed";
      if (dictionary) return path + ": the device failed, or it is a FIFO nobody writes to";
      return path + ": the device failed, or it is a FIFO nobody reads (any more)";
    case error::DISK_MEDIA:
      return path + ": the disk failed to read or write it";
    case error::DISK_NOT_READY:
      return path + ": the disk is not ready";
    case error::BAD_FILE_NAME:
      // Length is tested before the device and the general case, as Describe records it for device
      // names too. A name of exactly NAME_LIMIT characters passes this test.
      if (file.length > static_cast<std::size_t>(console::NAME_LIMIT)) {
        return "the result file's name is " + std::to_string(file.length) +
               " characters long with its .txt, more than the " +
               std::to_string(console::NAME_LIMIT) + " a file name may have; nothing was written";
      }
      if (file.device) return path + " is a serial port, which cannot take the results";
      return path + " cannot name a file: a part of it is too long for the file system";
    case error::BAD_FILE_MODE:
      if (dictionary) return path + " is a device, which cannot be read";
      return path + " is the keyboard, which takes no output";
    case error::DEVICE_UNAVAILABLE:
      return "there is no serial port " + path;
    case error::OUT_OF_PAPER:
      return "the printer " + path + " is out of paper";
    case error::DEVICE_TIMEOUT:
      // Whole-number division drops any part of a second, so 1500 ms would be reported as 1
      // second.
      return "the printer " + path + " took nothing for " +
             std::to_string(console::DevicePaths{}.printer_timeout_ms / 1000) + " seconds";
    case error::FILE_ALREADY_OPEN:
      return path + " is open already";
    case error::OUT_OF_MEMORY:
    case error::OUT_OF_STRING_SPACE:
      return "not enough memory to go on";
    case error::INTERNAL:
      if (!file.named) return "a fault of voxibar's own";
      return "the system refused a request on " + path + " for a reason voxibar does not know";
    default:
      return "a fault of voxibar's own";
  }
}

}  // namespace

// Builds the complete line from number, short name and sentence, for example "voxibar: error 57
// (device I/O error): " followed by the text from Words.
std::string ExplainError(const console::RunTimeError& error, const ExplanationContext& context) {
  const bool dictionary = AtDictionary(error.location());
  std::string_view name = error.file();
  if (name.empty() && dictionary) name = context.dictionary;
  const File file = Describe(name, context.folder);
  // Names of files and folders may hold any bytes; the line holds none a terminal acts on.
  return encoding::Printable("voxibar: error " + std::to_string(error.number()) + " (" +
                   std::string(NameOf(error.number())) +
                   "): " + Words(error.number(), dictionary, file, context));
}

}  // namespace dialogue
