// The explanation line after an error report: the words for each number and the file it
// names, with its folder.
#include "dialogue/error_explanation.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/error_locations.h"

namespace dialogue {
namespace {

using console::RunTimeError;

// In order: the dictionary's name, the folder that relative names are joined to, and the installed
// copy that the advice for error 53 offers.
const ExplanationContext ANA{"dico.txt", "/home/ana/words", "/usr/share/voxibar/dico.txt"};
// With no installed path to offer, the advice for error 53 tells where the shipped dictionary lies
// under the installation prefix.
const ExplanationContext UNINSTALLED{"dico.txt", "/home/ana/words", ""};

struct Case {
  // Becomes the suffix of the test's name, so gtest needs it unique within the table and made of
  // letters, digits or underscores.
  const char* name;
  RunTimeError error;
  ExplanationContext context;
  std::string line;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case; without
// it a failure would dump the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExplanationTable : public testing::TestWithParam<Case> {};

TEST_P(ExplanationTable, SaysWhatWentWrongAndWhere) {
  EXPECT_EQ(ExplainError(GetParam().error, GetParam().context), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ExplanationTable,
    testing::Values(
        Case{"MissingDictionary", RunTimeError(53, at::LOOKUP_OPEN, "dico.txt"), ANA,
             "voxibar: error 53 (file not found): no dico.txt in /home/ana/words; copy "
             "/usr/share/voxibar/dico.txt here or start voxibar -d FILE"},
        Case{"MissingDictionaryWithoutAnInstallation", RunTimeError(53, at::LOOKUP_OPEN),
             UNINSTALLED,
             "voxibar: error 53 (file not found): no dico.txt in /home/ana/words; copy the "
             "dico.txt shipped with voxibar (share/voxibar/dico.txt under its installation "
             "prefix) here or start voxibar -d FILE"},
        Case{"ShortDictionaryInTheSearch", RunTimeError(62, at::SEARCH_READ), ANA,
             "voxibar: error 62 (input past end): /home/ana/words/dico.txt ends before its "
             "70646th entry: it has fewer lines (a comma counts as a line break), or its "
             "last line has no line end"},
        Case{"DictionaryFifoWithoutWriter", RunTimeError(57, at::SEARCH_OPEN, "./dico.txt"), ANA,
             "voxibar: error 57 (device I/O error): /home/ana/words/dico.txt: the device "
             "failed, or it is a FIFO nobody writes to"},
        Case{"ResultRefused", RunTimeError(75, at::RESULT_OPEN, "DICO.txt"), ANA,
             "voxibar: error 75 (access denied): /home/ana/words/DICO.txt may not be written: "
             "no permission, a folder or a locked file of that name, or it is the dictionary "
             "itself"},
        Case{"NamesWithControlsAreEscaped",
             RunTimeError(53, at::LOOKUP_OPEN, "d\x9bico.txt"),
             {"d\x9bico.txt", "/home/e\x1b]2;x\x07\\", ""},
             "voxibar: error 53 (file not found): no d\\x9bico.txt in /home/e\\e]2;x\\x07\\\\; "
             "copy the dico.txt shipped with voxibar (share/voxibar/dico.txt under its "
             "installation prefix) here"},
        Case{"ResultNameTooLong",
             RunTimeError(64, at::RESULT_OPEN, std::string(252, '/') + "notes.txt"), ANA,
             "voxibar: error 64 (bad file name): the result file's name is 261 characters long "
             "with its .txt, more than the 255 a file name may have; nothing was written"},
        Case{"ResultInAMissingFolder", RunTimeError(76, at::RESULT_OPEN, "nodir/res.txt"), ANA,
             "voxibar: error 76 (path not found): the folder /home/ana/words/nodir for res.txt "
             "does not exist, or is not a folder"},
        Case{"ResultFullByItsAbsoluteName", RunTimeError(61, at::WRITE_ZONE, "/mnt/small/bon.txt"),
             ANA,
             "voxibar: error 61 (disk full): /mnt/small/bon.txt is full: the disk is full or "
             "the file may not grow (a file-size limit); the lines written before are kept"},
        Case{"PrinterOutOfPaper", RunTimeError(27, at::WRITE_LINE_END, "lpt2:.txt"), ANA,
             "voxibar: error 27 (out of paper): the printer lpt2: is out of paper"},
        Case{"NoMemory", RunTimeError(7, 0), ANA,
             "voxibar: error 7 (out of memory): not enough memory to go on"},
        Case{"FaultOfItsOwn", RunTimeError(51, 0), ANA,
             "voxibar: error 51 (internal error): a fault of voxibar's own"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Explanation, EveryNumberHasItsWordsAndNamesTheFile) {
  // The numbers the layer raises; the first six are never about a file.
  const int numbers[] = {5,  6,  7,  11, 14, 15, 24, 27, 51, 53, 54, 55,
                         57, 61, 62, 64, 67, 68, 70, 71, 72, 75, 76};
  for (int number : numbers) {
    // Each number is tried at a search location and at a write location, so wording that exists
    // for only one of them is caught.
    for (console::Location location : {at::SEARCH_READ, at::WRITE_MATCH}) {
      SCOPED_TRACE(std::to_string(number) + " at " + std::to_string(location));
      const std::string line = ExplainError(RunTimeError(number, location, "sub/x.txt"), ANA);
      const std::string start = "voxibar: error " + std::to_string(number) + " (";
      ASSERT_EQ(line.rfind(start, 0), 0u) << line;
      EXPECT_EQ(line.find("(run-time error)"), std::string::npos) << "no words of its own";
      EXPECT_EQ(line.find('\n'), std::string::npos);
      // Adding 3 steps over the "): " that ends the bracketed words, so at least one character of
      // explanation has to follow.
      EXPECT_GT(line.size(), line.find("): ") + 3);
      // The first number that must name a file is 24. 51 does so here too, although the table's
      // 51, raised at location 0, names none.
      if (number > 15) {
        // Only the folder is looked for, since a message may give it apart from the file name, as
        // the table's error 76 does with nodir and res.txt.
        EXPECT_NE(line.find("/home/ana/words/sub"), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
}  // namespace dialogue
