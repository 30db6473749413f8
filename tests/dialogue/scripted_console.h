// Runs the dialogue in-process on the real screen model, keyboard queue and text files,
// with keys from a script instead of a terminal, and snapshots of the grid taken each time
// the program asks for key bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/files/text_files.h"
#include "console/keys/keyboard.h"
#include "console/screen/grid.h"
#include "console/screen/screen.h"
#include "dialogue/dialogue_flow.h"
#include "lexicon/entry_parser.h"
#include "tests/support/scripted_key_input.h"

namespace dialogue::testing_support {

// A temporary folder the test works in, left again afterwards.
class InTemporaryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("voxibar-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  static std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path old_, dir_;
};

// Writes dico.txt: the given lines first, then filler up to `total` lines that never
// matches a short phonetic form (five phonemes more than any planted one).
inline void WriteDictionary(const std::vector<std::string>& lines, int total = lexicon::ENTRY_COUNT,
                            bool last_line_end = true) {
  std::ofstream out("dico.txt", std::ios::binary);
  int written = 0;
  for (const auto& line : lines) {
    out << line;
    if (++written < total || last_line_end) out << "\r\n";
  }
  for (; written < total;) {
    out << "NMqqqqqqqqqq/filler" << written;
    if (++written < total || last_line_end) out << "\r\n";
  }
}

struct RunResult {
  console::Grid grid;                  // the screen when the dialogue ended
  std::vector<console::Grid> waits;    // the screen at each wait for keys
  int error = 0;                       // run-time error number, 0 for a normal end
  int location = 0;
};

// Runs the dialogue with keys typed one chunk per read, all there from the start.
inline RunResult RunWithKeys(std::vector<std::string> keys) {
  console::Screen screen;
  console::ScriptedKeyInput input;
  input.Watch(screen);
  for (std::string& chunk : keys) input.Arrive(0, std::move(chunk));
  console::Keyboard keyboard(input, console::KeyDecoder(true));
  console::TextFiles files(&screen);
  RunResult result;
  try {
    RunDialogue(screen, keyboard, files);
  } catch (const console::RunTimeError& e) {
    result.error = e.number();
    result.location = e.location();
  }
  files.CloseAll();
  result.grid = screen.grid();
  result.waits = input.waits();
  return result;
}

// A row as shown, without its trailing blanks.
inline std::string Row(const console::Grid& grid, int row) {
  std::string text = grid.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace dialogue::testing_support
