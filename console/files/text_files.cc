// The numbered open-file records, kept in the order of opening, and the dispatch of each
// operation to the disk file or device behind the number. Failures are raised here, with
// the caller's location.
#include "console/files/text_files.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/files/devices.h"
#include "console/files/disk_file.h"
#include "console/files/file_names.h"
#include "console/files/read_errors.h"
#include "input/descriptor_source.h"
#include "input/item_reader.h"

namespace console {

struct TextFiles::OpenFile {
  int number = 0;
  std::string name;  // as used, for the explanation of a failure
  bool input = false;
  Device device = Device::DISK;
  int fd = -1;                // disk files; none for held bytes
  DeviceOutput device_output;  // devices
  std::optional<input::DescriptorSource> source;  // input files, from the host
  std::optional<input::MemoryBlockSource> held;   // or from held bytes
  std::optional<input::ItemReader> reader;
  int column = 0;  // output: characters since the last line end; stays 0 on a device
};

namespace {

void Check(int number, Location location, std::string_view name) {
  if (number != 0) throw RunTimeError(number, location, std::string(name));
}

using Records = std::vector<std::unique_ptr<TextFiles::OpenFile>>;

// The steps both opens begin with: 64 when the name as used is none, 55 when the
// number is taken, then room for the new record (14 when there is none).
void BeginOpen(const Records& open, int number, std::string_view used,
               std::unique_ptr<TextFiles::OpenFile>& file, Location location) {
  Check(NameError(used), location, used);
  for (const auto& other : open) {
    if (other->number == number) Check(error::FILE_ALREADY_OPEN, location, used);
  }
  try {
    file = std::make_unique<TextFiles::OpenFile>();
    file->name = used;
  } catch (const std::bad_alloc&) {
    Check(error::OUT_OF_STRING_SPACE, location, used);
  }
  file->number = number;
}

int CloseDisk(int fd) { return fd < 0 ? 0 : CloseHandle(fd); }

}  // namespace

TextFiles::TextFiles(Screen* screen, DevicePaths devices)
    : screen_(screen), devices_(std::move(devices)) {}

TextFiles::~TextFiles() { CloseAll(); }

void TextFiles::NameFile(std::string name, std::optional<std::string> held) {
  named_ = NamedFile{std::move(name), std::move(held)};
}

std::string_view TextFiles::Used(std::string_view name) const {
  if (named_ && name == named_->name) return name;
  return UsedName(name);
}

const std::string* TextFiles::HeldBytes(std::string_view used) const {
  if (!named_ || !named_->held || used != named_->name) return nullptr;
  return &*named_->held;
}

SpareFile TextFiles::Spared(std::string_view spare) const {
  if (spare.empty()) return SpareFile();
  const std::string_view used = Used(spare);
  if (const std::string* held = HeldBytes(used)) return SpareFile::Held(used, *held);
  return SpareFile(used);
}

// Room in the list before the host opens anything, so that adding the record cannot fail
// with a handle already open.
void TextFiles::Reserve(Location location) {
  try {
    open_.reserve(open_.size() + 1);
  } catch (const std::bad_alloc&) {
    throw RunTimeError(error::OUT_OF_STRING_SPACE, location);
  }
}

TextFiles::OpenFile& TextFiles::Find(int number, Location location) {
  for (const auto& file : open_) {
    if (file->number == number) return *file;
  }
  throw RunTimeError(error::BAD_FILE_MODE, location);
}

void TextFiles::OpenInput(int number, std::string_view name, Location location) {
  std::unique_ptr<OpenFile> file;
  const std::string_view used = Used(name);
  BeginOpen(open_, number, used, file, location);
  // Devices are for output only.
  if (DeviceOf(used) != Device::DISK) Check(DEVICE_INPUT_ERROR, location, used);
  Reserve(location);
  file->input = true;
  input::BlockSource* source = nullptr;
  if (const std::string* held = HeldBytes(used)) {
    source = &file->held.emplace(*held);
  } else {
    const OpenResult opened = OpenDiskInput(used);
    Check(opened.error, location, used);
    file->fd = opened.fd;
    input::DescriptorSource& disk = file->source.emplace(opened.fd);
    if (opened.fifo) disk.AwaitWriter(devices_.fifo_wait_ms);
    source = &disk;
  }
  try {
    file->reader.emplace(*source);
    file->reader->Start();
  } catch (const std::bad_alloc&) {
    CloseDisk(file->fd);
    Check(error::OUT_OF_STRING_SPACE, location, used);
  } catch (const input::ReadError& e) {
    CloseDisk(file->fd);
    Check(ReadErrorNumber(e.failure()), location, used);
  }
  open_.push_back(std::move(file));
}

void TextFiles::OpenOutput(int number, std::string_view name, Location location,
                           std::string_view spare) {
  std::unique_ptr<OpenFile> file;
  const std::string_view used = Used(name);
  BeginOpen(open_, number, used, file, location);
  Reserve(location);
  file->device = DeviceOf(used);
  if (file->device == Device::DISK) {
    const SpareFile kept = Spared(spare);
    const OpenResult opened = OpenDiskOutput(used, kept, devices_.fifo_wait_ms);
    Check(opened.error, location, used);
    file->fd = opened.fd;
  } else {
    Check(OpenDeviceOutput(file->device, devices_, screen_, file->device_output), location, used);
  }
  open_.push_back(std::move(file));
}

input::ItemReader& TextFiles::Reader(int number, Location location) {
  OpenFile& file = Find(number, location);
  if (!file.input) Check(error::BAD_FILE_MODE, location, file.name);
  return *file.reader;
}

void TextFiles::WriteText(int number, std::string_view text, Location location) {
  OpenFile& file = Find(number, location);
  if (file.input) Check(error::BAD_FILE_MODE, location, file.name);
  if (file.device != Device::DISK) {
    Check(WriteDevice(file.device_output, text), location, file.name);
    return;
  }
  Check(WriteOnce(file.fd, text), location, file.name);
  file.column += static_cast<int>(text.size());
}

void TextFiles::NextZone(int number, Location location) {
  static constexpr std::string_view BLANKS = "              ";
  static_assert(BLANKS.size() == ZONE_WIDTH);
  const OpenFile& file = Find(number, location);
  WriteText(number, BLANKS.substr(0, ZONE_WIDTH - file.column % ZONE_WIDTH), location);
}

void TextFiles::WriteLineEnd(int number, Location location) {
  OpenFile& file = Find(number, location);
  if (file.input) Check(error::BAD_FILE_MODE, location, file.name);
  if (file.device != Device::DISK) {
    Check(EndDeviceLine(file.device_output), location, file.name);
    return;
  }
  Check(WriteOnce(file.fd, "\r\n"), location, file.name);
  file.column = 0;
}

void TextFiles::CloseFile(int number, Location location) {
  const auto found = std::find_if(open_.begin(), open_.end(),
                                  [number](const auto& file) { return file->number == number; });
  if (found == open_.end()) return;
  // The number is free before a failed close is reported.
  std::unique_ptr<OpenFile> file = std::move(*found);
  open_.erase(found);
  if (file->device != Device::DISK) {
    Check(CloseDevice(file->device_output), location, file->name);
  } else {
    Check(CloseDisk(file->fd), location, file->name);
  }
}

void TextFiles::CloseAll() noexcept {
  for (const auto& file : open_) {
    if (file->device != Device::DISK) {
      CloseDevice(file->device_output);
    } else {
      CloseDisk(file->fd);
    }
  }
  open_.clear();
}

}  // namespace console
