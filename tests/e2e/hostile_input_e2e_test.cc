// Dictionaries written to attack the terminal or the reader, run end to end: escape and
// control sequences in the written forms, lines split by a CR alone, a comma or the item
// limit, a line of 10 MB, binary files, an empty file and a last line without line end.
// The terminal must show the bytes as glyphs and be changed by nothing in the file (no
// title, clipboard, mode or screen sequence reaches it), and error 62 comes exactly where
// the item rules put the end of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/robustness_support.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

// CP437 glyphs of the bytes the hostile forms are made of, as the screen shows them.
const std::string ESC_GLYPH = "\u2190";  // 1Bh
const std::string CSI_GLYPH = "\u00a2";  // 9Bh
const std::string NUL_GLYPH = " ";       // 00h

SessionOptions Options(const FixtureFolder& folder, const std::string& locale = "C.UTF-8") {
  SessionOptions o;
  o.cwd = folder.path();
  o.locale = locale;
  return o;
}

// Looks beau up and answers the save question: "n", or "y" and the file name.
testing::AssertionResult StartSearch(PtySession& s, const std::string& save_as = "") {
  if (auto r = AtWordPrompt(s); !r) return r;
  s.Send("beau\r");
  if (auto r = s.WaitForRow(8, SAVE_QUESTION); !r) return r;
  s.Send(save_as.empty() ? "n" : "y" + save_as + "\r");
  // The heading, or the listing already under it: a match whose bytes take the cursor
  // home writes over the heading, maybe before a busy machine lets the test see it.
  return s.WaitFor(
      [&] { return s.Row(1) == HEADING || s.Text().find("\nbeau / ") != std::string::npos; },
      "the heading or the listing below it");
}

// From the finished message to the end of the program, as a user quits.
testing::AssertionResult FinishAndQuit(PtySession& s) {
  if (auto r = s.WaitForText(FINISHED); !r) return r;
  s.Send("c");
  if (auto r = s.WaitForText(CHOICE); !r) return r;
  s.Send("q");
  const ExitStatus status = s.WaitExit();
  if (!status.exited || status.code != 0) {
    return testing::AssertionFailure() << status.Describe() << "\n" << s.Text();
  }
  return testing::AssertionSuccess();
}

// Every effect the program's output has in ordinary use: a saved search with a pause, and
// an error report; per locale, since the character set changes what is sent.
const TerminalEffects& OrdinaryEffects(const std::string& locale) {
  static std::map<std::string, std::string> outputs;
  static std::map<std::string, TerminalEffects> effects;
  if (auto it = effects.find(locale); it != effects.end()) return it->second;
  std::string& out = outputs[locale];
  {
    FixtureFolder folder;
    Dictionary d;
    d.Entry("bO/beau");
    for (int i = 10; i < 22; ++i) d.Entry("bo/w" + std::to_string(i));
    d.FillTo(ENTRY_COUNT).WriteTo(folder);
    PtySession s(Options(folder, locale));
    EXPECT_TRUE(StartSearch(s, "res"));
    EXPECT_TRUE(s.WaitForText(PAUSE));
    s.Send(" ");
    EXPECT_TRUE(FinishAndQuit(s));
    out += s.Received();
  }
  {
    FixtureFolder folder;  // no dictionary: error 53
    PtySession s(Options(folder, locale));
    EXPECT_TRUE(AtWordPrompt(s));
    s.Send("beau\r");
    s.WaitExit();
    out += s.Received();
  }
  const bool utf8 = locale.find("UTF-8") != std::string::npos;
  return effects.emplace(locale, TerminalEffects(out, utf8)).first->second;
}

// The terminal was changed by nothing but what ordinary use sends, and one bell for each
// byte 7 that was shown.
testing::AssertionResult OnlyOrdinaryEffects(const PtySession& s, const std::string& locale,
                                             int bells) {
  const bool utf8 = locale.find("UTF-8") != std::string::npos;
  const TerminalEffects seen(s.Received(), utf8);
  const std::string extra = seen.Beyond(OrdinaryEffects(locale), {"C 07"});
  if (!extra.empty()) {
    return testing::AssertionFailure() << "the file's bytes reached the terminal as:\n" << extra;
  }
  if (seen.Count("C 07") != bells || s.screen().Bells() != bells) {
    return testing::AssertionFailure() << seen.Count("C 07") << " bells sent, "
                                       << s.screen().Bells() << " rung, want " << bells;
  }
  if (s.screen().EnteredAlternateScreen()) {
    return testing::AssertionFailure() << "alternate screen";
  }
  return testing::AssertionSuccess();
}

struct Hostile {
  std::string written;  // the match's written form in the file
  std::string shown;    // how the screen shows it, after "beau / "
  int bells;            // bytes 7 in it: each one beeps and takes no cell
};

// Nine forms, so that with the target's own line the listing has ten lines and no pause.
const std::vector<Hostile> HOSTILE = {
    {"\x1b[2J\x1b[H", ESC_GLYPH + "[2J" + ESC_GLYPH + "[H", 0},            // clear, home
    {"\x1b]0;pwned\x07", ESC_GLYPH + "]0;pwned", 1},                       // title, BEL end
    {"\x1b]2;pwned\x1b\\", ESC_GLYPH + "]2;pwned" + ESC_GLYPH + "\\", 0},  // title, ST end
    {"\x1b]52;c;cHduZWQ=\x07", ESC_GLYPH + "]52;c;cHduZWQ=", 1},           // clipboard
    {"\x9b"
     "31m\x9b?1049h",
     CSI_GLYPH + "31m" + CSI_GLYPH + "?1049h", 0},                       // C1 CSI
    {"\x1bP+q544e\x1b\\", ESC_GLYPH + "P+q544e" + ESC_GLYPH + "\\", 0},  // DCS query
    {"\x1b[?1000h\x1b[?2004h\x1b=", ESC_GLYPH + "[?1000h" + ESC_GLYPH + "[?2004h" + ESC_GLYPH + "=",
     0},  // mouse, paste, keypad
    {std::string("a\0b\0c", 5), "a" + NUL_GLYPH + "b" + NUL_GLYPH + "c", 0},  // NUL
    {"\x07\x07\x1b"
     "c",
     ESC_GLYPH + "c", 2},  // bells, reset
};

Dictionary HostileDictionary() {
  Dictionary d;
  d.Entry("bO/beau");
  for (const Hostile& h : HOSTILE) d.Entry("bo/" + h.written);
  return d.FillTo(ENTRY_COUNT);
}

TEST(HostileInput, EscapeSequencesInWrittenFormsAreShownAsGlyphsAndSavedAsBytes) {
  FixtureFolder folder;
  HostileDictionary().WriteTo(folder);
  PtySession s(Options(folder));
  ASSERT_TRUE(StartSearch(s, "res"));
  ASSERT_TRUE(s.WaitForText(FINISHED));
  EXPECT_EQ(s.Row(1), HEADING);
  EXPECT_EQ(s.Row(3), "beau / beau");
  int bells = 0;
  for (std::size_t i = 0; i < HOSTILE.size(); ++i) {
    EXPECT_EQ(s.Row(4 + static_cast<int>(i)), "beau / " + HOSTILE[i].shown) << "match " << i;
    bells += HOSTILE[i].bells;
  }
  EXPECT_EQ(s.Row(14), FINISHED);
  ASSERT_TRUE(FinishAndQuit(s));
  EXPECT_TRUE(OnlyOrdinaryEffects(s, "C.UTF-8", bells));
  EXPECT_TRUE(ModesRestored(s));

  std::string expected = ResultLine("beau");
  for (const Hostile& h : HOSTILE) expected += ResultLine(h.written);
  EXPECT_EQ(folder.Read("res.txt"), expected);
}

TEST(HostileInput, EscapeSequencesStayGlyphsInAnEightBitLocale) {
  // Without UTF-8 the terminal would take a raw 9Bh for CSI: stand-ins must be ASCII.
  FixtureFolder folder;
  HostileDictionary().WriteTo(folder);
  PtySession s(Options(folder, "C"));
  ASSERT_TRUE(StartSearch(s));
  ASSERT_TRUE(FinishAndQuit(s));
  int bells = 0;
  for (const Hostile& h : HOSTILE) bells += h.bells;
  EXPECT_TRUE(OnlyOrdinaryEffects(s, "C", bells));
  for (unsigned char c : s.Received()) ASSERT_LT(c, 0x80) << "a byte above 7Fh in 8-bit mode";
}

// Lines the reader splits, each with the items the test counts for it: the search ends
// after exactly ENTRY_COUNT of them without error, the last of them a match (so a count
// too high would leave it out, one too low would end in error 62).
TEST(HostileInput, SplitLinesCountAsTheItemsTheyMake) {
  const std::string long_form(250, 'w');  // a 300-byte line: "NMbo/", 250 + 45 letters
  FixtureFolder folder;
  Dictionary d;
  d.Entry("bO/beau")
      .Raw("NMbo/cr\rxx\r\n", 2)    // CR alone ends an item: "xx" repeats the entry
      .Raw("NMbo/lf\n\rxy\r\n", 2)  // LF CR is one line end
      .Raw("NMbo/de,fg\r\n", 2)     // a comma: "de", then "fg" repeats it
      .Raw("NMbo/" + long_form + std::string(45, 'v') + "\r\n", 2);
  d.FillTo(ENTRY_COUNT - 1).Entry("bo/last").WriteTo(folder);
  PtySession s(Options(folder));
  ASSERT_TRUE(StartSearch(s));
  ASSERT_TRUE(s.WaitForText(FINISHED));
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(4), "beau / cr");
  EXPECT_EQ(s.Row(5), "beau / cr");
  EXPECT_EQ(s.Row(6), "beau / lf");
  EXPECT_EQ(s.Row(7), "beau / lf");
  EXPECT_EQ(s.Row(8), "beau / de");
  EXPECT_EQ(s.Row(9), "beau / de");
  // 257 characters do not fit the row they would start on: each copy leaves that row
  // empty and takes three full rows and 17 columns of a fourth.
  const std::string line = "beau / " + long_form;
  for (int top : {10, 15}) {
    EXPECT_EQ(s.Row(top), "") << top;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Row(top + 1 + k), line.substr(80 * k, 80)) << top;
  }
  EXPECT_EQ(s.Row(20), "beau / last");
  EXPECT_EQ(s.Row(22), FINISHED);
  ASSERT_TRUE(FinishAndQuit(s));
  EXPECT_EQ(ErrorRow(s), 0) << s.Text();
}

TEST(HostileInput, ATenMegabyteLineIsReadInPiecesWithoutHoldingIt) {
  // 10 MiB of letters: 41120 items of 255 and one of 160, none with a separator, so each
  // repeats the filler entry before it and none matches.
  constexpr int LINE_BYTES = 10 * 1024 * 1024;
  constexpr int LINE_ITEMS = LINE_BYTES / 255 + 1;
  FixtureFolder folder;
  Dictionary d;
  d.Entry("bO/beau")
      .Entry("qq/before")
      .Raw("NM" + std::string(LINE_BYTES - 2, 'a') + "\r\n", LINE_ITEMS);
  d.Entry("bo/after").FillTo(ENTRY_COUNT - 1).Entry("bo/last").WriteTo(folder);
  PtySession s(Options(folder));
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  const long long before = PeakResidentKb(s.pid());
  s.Send("n");
  ASSERT_TRUE(s.WaitForText(FINISHED, 60000));
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(4), "beau / after");
  EXPECT_EQ(s.Row(5), "beau / last");
  // Nothing of the line is held: the peak memory grows by far less than the line. (A
  // sanitizer keeps freed memory in quarantine, so there the figure says nothing.)
  if (!SANITIZED) {
    EXPECT_LT(PeakResidentKb(s.pid()) - before, 2048);
  }
  ASSERT_TRUE(FinishAndQuit(s));
}

TEST(HostileInput, BinaryDictionaryShowsOnlyGlyphs) {
  // Records of random bytes, each one item: no terminator, quote or 1Ah inside, at most
  // 60 bytes. Planted among them, matches whose written forms are random bytes too.
  std::mt19937 rng(20060501);
  auto random_bytes = [&](int n, bool slash_ok) {
    std::string bytes;
    while (static_cast<int>(bytes.size()) < n) {
      const char c = static_cast<char>(rng() & 0xFF);
      if (c == '\r' || c == '\n' || c == ',' || c == '"' || c == '\x1a') continue;
      if (c == '/' && !slash_ok) continue;
      bytes += c;
    }
    return bytes;
  };
  const char* ENDS[] = {"\r\n", "\r", "\n", "\n\r", ","};
  FixtureFolder folder;
  Dictionary d;
  // The records hold no "/", so each repeats the entry before it: after every match an
  // entry that matches nothing, so that only the planted ones are listed.
  d.Entry("bO/beau").Entry("qq/none");
  std::vector<std::string> planted;
  for (int plain = 1; d.items() < ENTRY_COUNT - 2; ++plain) {
    if (plain % 5000 == 0) {
      planted.push_back(random_bytes(30, true));
      d.Raw("NMbo/" + planted.back() + "\r\n", 1).Entry("qq/none");
    } else {
      d.Raw(random_bytes(1 + static_cast<int>(rng() % 60), false) + ENDS[rng() % 5], 1);
    }
  }
  d.FillTo(ENTRY_COUNT - 1).Entry("bo/last").WriteTo(folder);

  PtySession s(Options(folder));
  ASSERT_TRUE(StartSearch(s, "res"));
  s.Send(std::string(10, ' '));  // for the pauses; the rest is swallowed at the end
  ASSERT_TRUE(FinishAndQuit(s));
  EXPECT_EQ(ErrorRow(s), 0) << s.Text();
  int bells = 0;
  std::string expected = ResultLine("beau");
  for (const std::string& form : planted) {
    bells += static_cast<int>(std::count(form.begin(), form.end(), '\a'));
    expected += ResultLine(form);
  }
  expected += ResultLine("last");
  EXPECT_TRUE(OnlyOrdinaryEffects(s, "C.UTF-8", bells));
  EXPECT_EQ(folder.Read("res.txt"), expected);
}

// A name that would set the terminal's title and a red background, in 7-bit and in 8-bit
// controls: every message that shows it shows its bytes escaped, as the command line shows
// words, and the terminal is changed by nothing in it.
const std::string HOSTILE_NAME = "e\x1b]2;PWNED\x07\x1b[41m\x9b" "31m";
const std::string HOSTILE_SHOWN = "e\\e]2;PWNED\\x07\\e[41m\\x9b31m";

struct NamedInAMessage {
  const char* name;
  // Sets the fixture up and returns the program's arguments; the program then runs in
  // the folder cwd names, below the fixture's.
  std::function<std::vector<std::string>(const FixtureFolder&)> setup;
  std::string cwd;
  bool full_screen;  // types beau at the word prompt; else the program ends by itself
};

void PrintTo(const NamedInAMessage& c, std::ostream* os) { *os << c.name; }

std::vector<NamedInAMessage> NamedInMessages() {
  const auto no_arguments = [](const FixtureFolder& f) {
    std::filesystem::create_directory(f.PathOf(HOSTILE_NAME));
    return std::vector<std::string>{};
  };
  const auto short_dictionary = [](const FixtureFolder& f) {
    Dictionary().Entry("bO/beau").FillTo(10).WriteTo(f);
    std::filesystem::rename(f.PathOf("dico.txt"), f.PathOf(HOSTILE_NAME));
    return std::vector<std::string>{"-d", HOSTILE_NAME};
  };
  return {
      // The explanation after error 53 names the folder the program was started in.
      {"FolderOfAMissingDictionary", no_arguments, HOSTILE_NAME, true},
      // -d naming a file that is not there: refused before the screen is taken.
      {"MissingDictionaryOfD",
       [](const FixtureFolder&) { return std::vector<std::string>{"-d", HOSTILE_NAME}; }, "",
       false},
      // The explanation after error 62 names the dictionary of -d.
      {"ShortDictionaryOfD", short_dictionary, "", true},
      // The command line's messages about its dictionary.
      {"CommandLineDictionary",
       [](const FixtureFolder&) { return std::vector<std::string>{"-d", HOSTILE_NAME, "bon"}; },
       "", false},
      {"CommandLineShortDictionary",
       [&](const FixtureFolder& f) {
         std::vector<std::string> args = short_dictionary(f);
         f.Write(HOSTILE_NAME, "NMb3/bon");  // a last line without line end
         args.push_back("bon");
         return args;
       },
       "", false},
  };
}

class HostileName : public testing::TestWithParam<NamedInAMessage> {};

TEST_P(HostileName, IsShownEscapedInEveryMessage) {
  for (const std::string locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    FixtureFolder folder;
    SessionOptions o = Options(folder, locale);
    o.args = GetParam().setup(folder);
    if (!GetParam().cwd.empty()) o.cwd = folder.PathOf(GetParam().cwd);
    PtySession s(o);
    if (GetParam().full_screen) {
      ASSERT_TRUE(AtWordPrompt(s));
      s.Send("beau\r");
      if (s.WaitForRow(8, SAVE_QUESTION, 2000)) s.Send("n");
    }
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code != 0) << status.Describe();
    // The messages run on over the rows.
    std::string text = s.Text();
    std::erase(text, '\n');
    EXPECT_NE(text.find(HOSTILE_SHOWN), std::string::npos) << s.Text();
    EXPECT_TRUE(OnlyOrdinaryEffects(s, locale, 0));
    EXPECT_TRUE(ModesRestored(s));
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, HostileName, testing::ValuesIn(NamedInMessages()),
                         [](const testing::TestParamInfo<NamedInAMessage>& info) {
                           return info.param.name;
                         });

// Files whose items run out before ENTRY_COUNT, and where: error 62 in the lookup (the
// typed word is not found first) or in the search pass (after the listing).
struct ShortFile {
  const char* name;
  std::string contents;
  bool found;  // the lookup finds beau before the end
};

std::vector<ShortFile> ShortFiles() {
  std::mt19937 rng(7);
  std::string noise;
  for (int i = 0; i < 65536; ++i) noise += static_cast<char>(rng() & 0xFF);
  Dictionary one_short;
  one_short.Entry("bO/beau").FillTo(ENTRY_COUNT - 1);
  Dictionary no_line_end;
  no_line_end.Entry("bO/beau").FillTo(ENTRY_COUNT - 1).Raw("NMqq/last", 1);
  Dictionary end_mark;
  end_mark.Entry("bO/beau").Raw("\x1a", 0).FillTo(ENTRY_COUNT);
  return {
      {"Empty", "", false},
      {"RandomBytes", noise, false},
      {"OneItemShort", one_short.text(), true},
      {"LastLineWithoutLineEnd", no_line_end.text(), true},
      {"EndMarkAfterTheWord", end_mark.text(), true},
  };
}

void PrintTo(const ShortFile& f, std::ostream* os) { *os << f.name; }

class ShortDictionary : public testing::TestWithParam<ShortFile> {};

TEST_P(ShortDictionary, EndsWithError62WhereTheItemsRunOut) {
  const ShortFile& f = GetParam();
  FixtureFolder folder;
  folder.Write("dico.txt", f.contents);
  PtySession s(Options(folder));
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  if (f.found) {
    ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
    s.Send("n");
  }
  const ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 62) << status.Describe() << "\n" << s.Text();
  if (f.found) {
    EXPECT_EQ(s.Row(1), HEADING);
    EXPECT_EQ(s.Row(3), "beau / beau");
    EXPECT_EQ(s.Row(4), "");
    EXPECT_TRUE(IsErrorReport(s.Row(5), 62)) << s.Text();
  } else {
    EXPECT_EQ(s.Row(6), "? beau");
    EXPECT_EQ(s.Row(7), "");
    EXPECT_TRUE(IsErrorReport(s.Row(8), 62)) << s.Text();
  }
  EXPECT_TRUE(OnlyOrdinaryEffects(s, "C.UTF-8", 0));
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_TRUE(s.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, ShortDictionary, testing::ValuesIn(ShortFiles()),
                         [](const testing::TestParamInfo<ShortFile>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
