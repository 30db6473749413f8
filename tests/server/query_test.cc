// What a request asks: the parameters read by the command line's reader against their
// names and bounds, the parameters of a link written back, the row of measures typed;
// --serve's address read; text made safe for a page.
#include "server/query.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "server/html_text.h"
#include "server/listen_address.h"
#include "server/measures.h"

namespace server {
namespace {

// Calls the request reader, the link writer, the typing of measures, the address reader and the
// HTML escaping directly, with no server or dictionary behind them. Requests go through this
// helper, which asks for a listing with a word required unless a test says otherwise, and gives
// back a Query when they are accepted or a QueryError when they are refused. Most tests walk a
// table of cases and print the case's name or text on a failure, since one loop serves them all.
// The link test closes the circle by feeding written parameters back to the reader.
std::variant<Query, QueryError> Read(const Parameters& parameters, Asking asking = Asking::LISTING,
                                     bool word_required = true) {
  return ReadQuery(parameters, asking, word_required);
}

// The parameters reach the command line's query under the options' names.
TEST(ReadQuery, FillsTheCommandLinesQuery) {
  using command_line::Order;
  using command_line::SyllableRange;
  using command_line::Unit;
  using lexicon::Relation;
  // Each case brings its own predicate and so checks just the fields its parameters bear on; a
  // wrong value elsewhere in the Query goes unnoticed by that case.
  struct Accepted {
    const char* name;
    Parameters parameters;
    std::function<bool(const Query&)> holds;
  };
  const Accepted cases[] = {
      {"WordAlone",
       {{"word", "bon"}},
       [](const Query& q) { return q.word() == "bon" && q.asked.relation == Relation::SOUND; }},
      {"Rule",
       {{"word", "bon"}, {"rule", "rhyme"}},
       [](const Query& q) { return q.asked.relation == Relation::RHYME; }},
      {"UsSpelling",
       {{"word", "bon"}, {"rule", "neighbor"}},
       [](const Query& q) { return q.asked.relation == Relation::NEIGHBOUR; }},
      {"Cohort",
       {{"word", "bon"}, {"rule", "cohort"}, {"onset", "3"}},
       [](const Query& q) {
         // The onset is accepted because rule=cohort stands beside it; the same onset without that
         // rule is among the refusals below.
         return q.asked.relation == Relation::COHORT && q.asked.parameters.onset == 3;
       }},
      {"SyllableRange",
       {{"word", "bon"}, {"syllables", "1-3"}},
       [](const Query& q) {
         return q.asked.syllables == SyllableRange{1, 3};
       }},
      {"Sort",
       {{"word", "bon"}, {"sort", "alpha"}},
       [](const Query& q) { return q.asked.order == Order::ALPHA; }},
      {"Unit",
       {{"word", "bon"}, {"unit", "pronunciation"}},
       [](const Query& q) { return q.asked.unit == Unit::PRONUNCIATION; }},
      {"Flags",
       {{"word", "bon"}, {"ipa", "1"}, {"ignore-case", "0"}},
       [](const Query& q) { return q.asked.ipa && !q.asked.ignore_case; }},
      // The server lists up to its bound, one past it to tell a cut, and cuts itself.
      {"Limit",
       {{"word", "bon"}, {"limit", "7"}},
       [](const Query& q) { return q.limit == 7 && q.asked.limit == RESULT_LIMIT + 1; }},
      // A word that looks like an option is a word.
      {"DashWord", {{"word", "-r"}}, [](const Query& q) { return q.word() == "-r"; }},
      // Without a word, a filter or a contrast asks of the whole dictionary, and the rule
      // (which needs a word) is left aside.
      {"WholeDictionary",
       {{"rule", "rhyme"}, {"syllables", "2"}},
       [](const Query& q) { return q.asked.whole_lexicon && q.asked.syllables; }},
      {"Contrast",
       {{"contrast", "p:b"}},
       [](const Query& q) { return q.asked.whole_lexicon && q.asked.contrast; }},
      // A form's empty fields are as good as absent.
      {"EmptyFields",
       {{"word", "bon"}, {"rule", ""}, {"syllables", ""}, {"sort", ""}, {"limit", ""}},
       [](const Query& q) {
         // The empty rule falls back to SOUND, as in WordAlone, and the empty limit gives
         // RESULT_LIMIT instead of being refused as no number.
         return q.asked.relation == Relation::SOUND && !q.asked.syllables &&
                q.limit == RESULT_LIMIT;
       }},
  };
  for (const Accepted& c : cases) {
    const auto read = Read(c.parameters);
    // The message is streamed only when the assertion fails. That is what lets it use
    // std::get<QueryError>, which would throw on an accepted query. A failure here also ends the
    // test, so the later cases do not run.
    ASSERT_TRUE(std::holds_alternative<Query>(read))
        << c.name << ": " << std::get<QueryError>(read).message;
    EXPECT_TRUE(c.holds(std::get<Query>(read))) << c.name;
  }
}

TEST(ReadQuery, RefusesWhatTheCommandLineRefusesWithItsMessage) {
  struct Refused {
    const char* name;
    // Must be able to hold one name twice, or the Twice case would lose its second word before the
    // reader saw it.
    Parameters parameters;
    // A part of the message, looked for anywhere in it. The empty string is found in any message,
    // so a case that leaves it empty checks the refusal and its status alone.
    std::string message;
  };
  // One byte past the bound: the shortest word that has to be refused for its length.
  const std::string long_word(WORD_BYTES_LIMIT + 1, 'a');
  // In QuotedByItsStart the name is 39 one-byte letters, then a two-byte é at bytes 40 and 41. A
  // cut after 40 bytes would leave half a character in the message, so the quote ends after 39.
  const Refused cases[] = {
      {"NoWord", {{"rule", "rhyme"}}, "missing parameter 'word'"},
      {"EmptyWord", {{"word", ""}}, "missing parameter 'word'"},
      {"UnknownParameter",
       {{"word", "bon"}, {"colour", "red"}},
       "unknown parameter 'colour' (valid: word, rule, onset, rhyme, contrast, unit, syllables"},
      {"Twice", {{"word", "bon"}, {"word", "mer"}}, "parameter 'word' given twice"},
      {"UnknownRule",
       {{"word", "bon"}, {"rule", "pun"}},
       "invalid argument 'pun' for '--rule' (valid: sound, neighbour"},
      {"BadSyllables", {{"word", "bon"}, {"syllables", "two"}}, "for '--syllables'"},
      {"OnsetWithoutCohort",
       {{"word", "bon"}, {"onset", "3"}},
       "option '--onset' needs '--rule=cohort'"},
      {"ContrastAndRule",
       {{"word", "bon"}, {"rule", "rhyme"}, {"contrast", "p:b"}},
       "options '--contrast' and '--rule' cannot go together"},
      {"BadPattern", {{"word", "bon"}, {"where", "("}}, "invalid pattern '(' for 'where'"},
      {"BadFlag",
       {{"word", "bon"}, {"ipa", "maybe"}},
       "invalid argument 'maybe' for 'ipa' (1 or 0)"},
      {"ZeroLimit",
       {{"word", "bon"}, {"limit", "0"}},
       "invalid argument '0' for 'limit' (1 to 10000)"},
      {"LimitPastTheBound", {{"word", "bon"}, {"limit", "10001"}}, "invalid argument '10001'"},
      {"HugeLimit", {{"word", "bon"}, {"limit", "99999999999999999999"}}, "for 'limit'"},
      {"LongWord", {{"word", long_word}}, "word longer than 1024 bytes"},
      {"LongValue",
       {{"word", "bon"}, {"where", std::string(VALUE_BYTES_LIMIT + 1, 'a')}},
       "parameter 'where' longer than 256 bytes"},
      // A long value is quoted by its start, cut where a character begins.
      {"QuotedByItsStart",
       {{"word", "bon"}, {std::string(39, 'x') + "\xc3\xa9yyyy", "1"}},
       "unknown parameter '" + std::string(39, 'x') + "...'"},
      {"TableTakesNoRule", {{"word", "bon"}, {"rule", "rhyme"}}, ""},
  };
  for (const Refused& c : cases) {
    // The case's name chooses the mode, so renaming it in the table alone would send it through as
    // a listing, where a word with rule=rhyme is accepted, and the test would fail.
    const bool table = std::string_view(c.name) == "TableTakesNoRule";
    const auto read = Read(c.parameters, table ? Asking::TABLE : Asking::LISTING);
    ASSERT_TRUE(std::holds_alternative<QueryError>(read)) << c.name;
    EXPECT_EQ(std::get<QueryError>(read).status, 400) << c.name;
    EXPECT_NE(std::get<QueryError>(read).message.find(c.message), std::string::npos)
        << c.name << ": " << std::get<QueryError>(read).message;
  }
  // The page without a word shows the form alone.
  const auto empty = Read({}, Asking::LISTING, false);
  ASSERT_TRUE(std::holds_alternative<Query>(empty));
  // An accepted query may still ask nothing, so a caller that does not require a word has to look
  // at asks() before answering.
  EXPECT_FALSE(std::get<Query>(empty).asks());
}

TEST(ReadQuery, LinksAskTheSameQueryAgain) {
  // The range "-2" has no lower end, and has to come back in that same form, not as a range with a
  // start filled in.
  const Parameters asked{
      {"word", "bon"}, {"rule", "cohort"}, {"onset", "3"}, {"syllables", "-2"}, {"limit", "5"}};
  const Query query = std::get<Query>(Read(asked));
  const auto written = QueryParameters(query);
  // The order of the parameters is part of what is checked, as is the limit: the 5 that was asked,
  // not the larger bound kept in asked.limit.
  EXPECT_EQ(QueryString(written), "word=bon&rule=cohort&onset=3&syllables=-2&limit=5");
  // Read back, they ask the same.
  const Query again = std::get<Query>(Read(Parameters(written.begin(), written.end())));
  // The two queries are compared by the parameters they write, which needs no equality on Query
  // itself.
  EXPECT_EQ(QueryParameters(again), written);
  // Another word in its place; another rule drops what only the old one takes.
  EXPECT_EQ(QueryString(QueryParameters(query, "mer")),
            "word=mer&rule=cohort&onset=3&syllables=-2&limit=5");
  // The onset goes with the cohort rule. Kept beside rhyme, it would make a link that the reader
  // refuses.
  EXPECT_EQ(QueryString(QueryParameters(query, std::nullopt, "rhyme")),
            "word=bon&rule=rhyme&syllables=-2&limit=5");
  // SOUND is what a request without a rule gets, so the link leaves the rule out altogether.
  EXPECT_EQ(QueryString(QueryParameters(query, std::nullopt, "sound")),
            "word=bon&syllables=-2&limit=5");
}

// The measures are --table's columns, each value typed as it reads.
TEST(Measures, AreTheTableRowTyped) {
  WordAnswer table;
  table.row = {{"written", "bon"},
               {"class", ""},
               {"syllables", "1"},
               {"fwcp", "0.25"},
               {"uniqueness_point", "3"}};
  const std::vector<Measure> measures = MeasuresOf(table);
  // Stops the test before the indexing below could run past the end. The count also shows that the
  // empty class keeps its place in the row.
  ASSERT_EQ(measures.size(), 5u);
  EXPECT_EQ(std::get<std::string>(measures[0].value), "bon");
  // An empty value is typed as no value, distinct from an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(measures[1].value));
  // std::get throws when the variant holds another type, so this line checks the type as well as
  // the number: "1" is an integer, while "0.25" below is a double.
  EXPECT_EQ(std::get<std::int64_t>(measures[2].value), 1);
  // 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(std::get<double>(measures[3].value), 0.25);
  EXPECT_EQ(measures[4].title, "Uniqueness point");
}

TEST(ListenAddress, ReadsPortsAndAddresses) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  for (const Case& c :
       {Case{"8080", "127.0.0.1", 8080}, Case{"0", "127.0.0.1", 0},
        Case{"0.0.0.0:80", "0.0.0.0", 80}, Case{"localhost:9000", "localhost", 9000},
        Case{"[::1]:8646", "::1", 8646}, Case{"65535", "127.0.0.1", 65535}}) {
    std::string problem;
    const auto address = ReadListenAddress(c.text, problem);
    ASSERT_TRUE(address) << c.text << ": " << problem;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
  }
  // The brackets taken off when reading "[::1]:8646" are put back here, since the colons of the
  // address would otherwise run into the one before the port.
  EXPECT_EQ(AddressToOpen({"::1", 8646}), "http://[::1]:8646/");
  EXPECT_EQ(AddressToOpen({"127.0.0.1", 80}), "http://127.0.0.1:80/");
}

TEST(ListenAddress, RefusesWhatNamesNoPort) {
  // 65536 is one past the largest port, and 99999999999 does not fit in 32 bits. "::1:80" is
  // refused because without brackets its last colon could belong to the address or to the port.
  for (const char* text : {"", "http", "65536", "-1", "80x", ":80", "127.0.0.1:", "::1:80",
                           "127.0.0.1:99999999999", "[::1]"}) {
    // Fresh for each case, so that a message left by the one before cannot satisfy the check for a
    // reason.
    std::string problem;
    EXPECT_FALSE(ReadListenAddress(text, problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(HtmlText, EscapesMarkupAndReplacesWhatIsNoText) {
  struct Case {
    std::string text;
    std::string html;
  };
  // One of these stands for each byte that is not part of well-formed UTF-8: the three bytes of
  // the surrogate give three. A well-formed control character gives a single one, even when it
  // takes two bytes, as C2 85 does. Tab and LF pass unchanged, but CR does not.
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  for (const Case& c : {
           Case{"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
           Case{"a\"b&c", "a&quot;b&amp;c"},
           Case{"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
           Case{"tab\tline\n", "tab\tline\n"}, Case{"\x1b[2J\r\x7f", R + "[2J" + R + R},
           Case{"\xc2\x85", R},                      // a C1 control
           Case{"\xff\xfe", R + R},                  // no UTF-8
           Case{"\xc3", R},                          // cut short
           Case{"\xc0\xbc", R + R},                  // an overlong <
           Case{"\xed\xa0\x80", R + R + R},          // a surrogate
           Case{"\xf4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
       }) {
    EXPECT_EQ(Html(c.text), c.html) << c.text;
  }
}

// The encoding goes byte by byte, so é becomes %C3%A9. A space becomes %20, not a plus sign, and
// an & or = inside a value is encoded so that it cannot be read as a separator.
TEST(HtmlText, QueryStringsEncodeEveryByteOutsideTheUnreservedSet) {
  EXPECT_EQ(QueryString({{"word", "\xc3\xa9t\xc3\xa9"}, {"rule", "a&b=c d"}}),
            "word=%C3%A9t%C3%A9&rule=a%26b%3Dc%20d");
  EXPECT_EQ(QueryString({{"w", "\"<>'#%+/?~._-"}}), "w=%22%3C%3E%27%23%25%2B%2F%3F~._-");
}

}  // namespace
}  // namespace server
