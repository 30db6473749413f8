// What a request asks: the parameters read against their names and bounds, the filters
// applied, the parameters of a link written back; --serve's address read; text made safe
// for a page.
#include "server/query.h"

#include <gtest/gtest.h>

#include <variant>

#include "server/html_text.h"
#include "server/listen_address.h"
#include "tests/server/running_service.h"
#include "tests/support/fixture_folder.h"

namespace server {
namespace {

class QueryTest : public testing::Test {
 protected:
  QueryTest() {
    folder_.Write("dico.txt", SMALL_DICTIONARY);
    lexicon_ = LexiconQueries::Load(folder_.PathOf("dico.txt"));
  }
  std::variant<Query, QueryError> Read(const Parameters& parameters, bool with_filters = true,
                                       bool word_required = true) const {
    return ReadQuery(parameters, *lexicon_, with_filters, word_required);
  }
  e2e::FixtureFolder folder_;
  std::unique_ptr<LexiconQueries> lexicon_;
};

struct Accepted {
  const char* name;
  Parameters parameters;
  std::string rule;
  int min_syllables;
  int max_syllables;
  std::size_t limit;
};

TEST_F(QueryTest, ReadsWhatTheParametersAsk) {
  const Accepted cases[] = {
      {"WordAlone", {{"word", "bon"}}, "sound", 0, -1, RESULT_LIMIT},
      {"Rule", {{"word", "bon"}, {"rule", "rhyme"}}, "rhyme", 0, -1, RESULT_LIMIT},
      {"UsSpelling", {{"word", "bon"}, {"rule", "neighbor"}}, "neighbour", 0, -1, RESULT_LIMIT},
      {"Syllables", {{"word", "bon"}, {"syllables", "2"}}, "sound", 2, 2, RESULT_LIMIT},
      {"SyllableRange", {{"word", "bon"}, {"syllables", "1-3"}}, "sound", 1, 3, RESULT_LIMIT},
      {"AtLeast", {{"word", "bon"}, {"syllables", "2-"}}, "sound", 2, -1, RESULT_LIMIT},
      {"AtMost", {{"word", "bon"}, {"syllables", "-2"}}, "sound", 0, 2, RESULT_LIMIT},
      {"Limit", {{"word", "bon"}, {"limit", "10000"}}, "sound", 0, -1, 10000},
      // A form's empty fields are as good as absent.
      {"EmptyFields",
       {{"word", "bon"}, {"rule", ""}, {"syllables", ""}, {"sort", ""}, {"limit", ""}},
       "sound", 0, -1, RESULT_LIMIT},
  };
  for (const Accepted& c : cases) {
    const auto read = Read(c.parameters);
    ASSERT_TRUE(std::holds_alternative<Query>(read)) << c.name << ": "
                                                      << std::get<QueryError>(read).message;
    const Query& q = std::get<Query>(read);
    EXPECT_EQ(q.word, "bon") << c.name;
    EXPECT_EQ(q.rule->name, c.rule) << c.name;
    EXPECT_EQ(q.min_syllables, c.min_syllables) << c.name;
    EXPECT_EQ(q.max_syllables, c.max_syllables) << c.name;
    EXPECT_EQ(q.limit, c.limit) << c.name;
  }
}

struct Refused {
  const char* name;
  Parameters parameters;
  std::string message;
};

TEST_F(QueryTest, RefusesWhatItCannotAnswer) {
  const std::string long_word(WORD_BYTES_LIMIT + 1, 'a');
  const Refused cases[] = {
      {"NoWord", {{"rule", "rhyme"}}, "missing parameter 'word'"},
      {"EmptyWord", {{"word", ""}}, "missing parameter 'word'"},
      {"UnknownParameter",
       {{"word", "bon"}, {"colour", "red"}},
       "unknown parameter 'colour' (valid: word, rule, syllables, sort, limit)"},
      {"Twice", {{"word", "bon"}, {"word", "mer"}}, "parameter 'word' given twice"},
      {"UnknownRule",
       {{"word", "bon"}, {"rule", "pun"}},
       "invalid argument 'pun' for 'rule' (valid: sound, neighbour, homophone, rhyme)"},
      {"BadSyllables", {{"word", "bon"}, {"syllables", "two"}}, "invalid argument 'two' for 'syllables'"},
      {"EmptyRange", {{"word", "bon"}, {"syllables", "-"}}, "invalid argument '-' for 'syllables'"},
      {"RangeBackwards", {{"word", "bon"}, {"syllables", "3-1"}}, "invalid argument '3-1'"},
      {"TooManySyllables", {{"word", "bon"}, {"syllables", "100"}}, "invalid argument '100'"},
      {"NegativeLimit", {{"word", "bon"}, {"limit", "-1"}}, "invalid argument '-1' for 'limit' (1 to 10000)"},
      {"ZeroLimit", {{"word", "bon"}, {"limit", "0"}}, "invalid argument '0' for 'limit'"},
      {"LimitPastTheBound", {{"word", "bon"}, {"limit", "10001"}}, "invalid argument '10001'"},
      {"HugeLimit", {{"word", "bon"}, {"limit", "99999999999999999999"}}, "for 'limit'"},
      // Without frequencies there is only the dictionary's order.
      {"NoFrequencies",
       {{"word", "bon"}, {"sort", "frequency"}},
       "invalid argument 'frequency' for 'sort' (valid: dictionary)"},
      {"LongWord", {{"word", long_word}}, "word longer than 1024 bytes"},
      // A long value is quoted by its start, cut where a character begins.
      {"QuotedByItsStart",
       {{"word", "bon"}, {"rule", std::string(39, 'x') + "\xc3\xa9" + "yyyy"}},
       "invalid argument '" + std::string(39, 'x') + "...' for 'rule'"},
  };
  for (const Refused& c : cases) {
    const auto read = Read(c.parameters);
    ASSERT_TRUE(std::holds_alternative<QueryError>(read)) << c.name;
    EXPECT_EQ(std::get<QueryError>(read).status, 400) << c.name;
    EXPECT_NE(std::get<QueryError>(read).message.find(c.message), std::string::npos)
        << c.name << ": " << std::get<QueryError>(read).message;
  }
}

TEST_F(QueryTest, TheMeasuresTakeTheWordAlone) {
  EXPECT_TRUE(std::holds_alternative<Query>(Read({{"word", "bon"}}, false)));
  const auto read = Read({{"word", "bon"}, {"rule", "rhyme"}}, false);
  ASSERT_TRUE(std::holds_alternative<QueryError>(read));
  EXPECT_EQ(std::get<QueryError>(read).message, "unknown parameter 'rule' (valid: word)");
  // The page without a word shows the form alone.
  EXPECT_TRUE(std::holds_alternative<Query>(Read({}, true, false)));
}

Reading Match(const char* written, int syllables, std::optional<double> frequency = {}) {
  return {written, "", frequency, std::nullopt, syllables};
}

std::vector<std::string> Written(const Listing& listing) {
  std::vector<std::string> words;
  for (const Reading& r : listing.matches) words.push_back(r.written);
  return words;
}

TEST(Filtered, KeepsTheSyllablesAskedThenCutsAtTheLimit) {
  const std::vector<Reading> matches{Match("a", 1), Match("bb", 2), Match("c", 1), Match("ddd", 3)};
  Query query;
  EXPECT_EQ(Written(Filtered(matches, query)), (std::vector<std::string>{"a", "bb", "c", "ddd"}));
  query.min_syllables = query.max_syllables = 1;
  EXPECT_EQ(Written(Filtered(matches, query)), (std::vector<std::string>{"a", "c"}));
  query.min_syllables = 2;
  query.max_syllables = -1;
  EXPECT_EQ(Written(Filtered(matches, query)), (std::vector<std::string>{"bb", "ddd"}));
  // The total counts what the filters kept, before the limit.
  query = Query{};
  query.limit = 2;
  const Listing cut = Filtered(matches, query);
  EXPECT_EQ(Written(cut), (std::vector<std::string>{"a", "bb"}));
  EXPECT_EQ(cut.total, 4u);
}

TEST(Filtered, FrequencyOrderPutsTheCommonestFirstAndTheUnknownLast) {
  const std::vector<Reading> matches{Match("rare", 1, 0.5), Match("unknown", 1),
                                     Match("common", 1, 90.0), Match("tie", 1, 0.5)};
  Query query;
  query.sort = "frequency";
  EXPECT_EQ(Written(Filtered(matches, query)),
            (std::vector<std::string>{"common", "rare", "tie", "unknown"}));
}

TEST_F(QueryTest, LinksAskTheSameQueryAgain) {
  const Parameters asked{{"word", "bon"}, {"rule", "rhyme"}, {"syllables", "-2"}, {"limit", "5"}};
  const Query query = std::get<Query>(Read(asked));
  const auto written = QueryParameters(query);
  EXPECT_EQ(QueryString(written), "word=bon&rule=rhyme&syllables=-2&limit=5");
  // Read back, they ask the same.
  const Query again = std::get<Query>(Read(Parameters(written.begin(), written.end())));
  EXPECT_EQ(QueryParameters(again), written);
  // Only what differs from the defaults; another word in its place.
  const Query plain = std::get<Query>(Read({{"word", "bon"}, {"syllables", "0"}}));
  EXPECT_EQ(QueryString(QueryParameters(plain, "mer")), "word=mer&syllables=0");
}

TEST(ListenAddress, ReadsPortsAndAddresses) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  for (const Case& c : {Case{"8080", "127.0.0.1", 8080}, Case{"0", "127.0.0.1", 0},
                        Case{"0.0.0.0:80", "0.0.0.0", 80}, Case{"localhost:9000", "localhost", 9000},
                        Case{"[::1]:8646", "::1", 8646}, Case{"65535", "127.0.0.1", 65535}}) {
    std::string problem;
    const auto address = ReadListenAddress(c.text, problem);
    ASSERT_TRUE(address) << c.text << ": " << problem;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
  }
  EXPECT_EQ(AddressToOpen({"::1", 8646}), "http://[::1]:8646/");
  EXPECT_EQ(AddressToOpen({"127.0.0.1", 80}), "http://127.0.0.1:80/");
}

TEST(ListenAddress, RefusesWhatNamesNoPort) {
  for (const char* text : {"", "http", "65536", "-1", "80x", ":80", "127.0.0.1:", "::1:80",
                           "127.0.0.1:99999999999", "[::1]"}) {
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
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  for (const Case& c : {
           Case{"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
           Case{"a\"b&c", "a&quot;b&amp;c"},
           Case{"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
           Case{"tab\tline\n", "tab\tline\n"},
           Case{"\x1b[2J\r\x7f", R + "[2J" + R + R},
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

TEST(HtmlText, QueryStringsEncodeEveryByteOutsideTheUnreservedSet) {
  EXPECT_EQ(QueryString({{"word", "\xc3\xa9t\xc3\xa9"}, {"rule", "a&b=c d"}}),
            "word=%C3%A9t%C3%A9&rule=a%26b%3Dc%20d");
  EXPECT_EQ(QueryString({{"w", "\"<>'#%+/?~._-"}}), "w=%22%3C%3E%27%23%25%2B%2F%3F~._-");
}

}  // namespace
}  // namespace server
