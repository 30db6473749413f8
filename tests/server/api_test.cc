// The server over real sockets, in-process: the JSON API and the page answer a table of
// queries and of bad requests as documented; what a crafted dictionary holds reaches
// JSON and HTML escaped; requests past their bounds are refused with a 4xx and the server
// goes on; nothing is read from the file system; the headers that keep the page to
// itself come with every answer.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/routes.h"
#include "tests/server/running_service.h"

namespace server {
namespace {

using Json = nlohmann::json;

class ApiTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new RunningService(SMALL_DICTIONARY); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static httplib::Result Get(const std::string& path) { return service_->Client()->Get(path); }
  static RunningService* service_;
};
RunningService* ApiTest::service_ = nullptr;

// The written forms of an answer's matches.
std::vector<std::string> Written(const Json& answer) {
  std::vector<std::string> words;
  for (const Json& m : answer["matches"]) words.push_back(m["written"]);
  return words;
}

struct ApiCase {
  const char* name;
  std::string path;
  int status;
  // Checked in the JSON answer: each pointer's value.
  std::vector<std::pair<std::string, Json>> fields;
};

TEST_F(ApiTest, AnswersTheQueriesAsDocumented) {
  const std::string ete = "%C3%A9t%C3%A9";  // été
  const ApiCase cases[] = {
      {"Sound",
       "/api/matches?word=beau",
       200,
       {{"/word", "beau"},
        {"/rule", "sound"},
        {"/phonemes", "bo"},
        {"/total", 4},
        {"/truncated", false},
        {"/matches",
         Json::parse(R"([{"written":"beau","phonemes":"bo","frequency":null,"class":"NM"},
                                     {"written":"pot","phonemes":"po","frequency":null,"class":"NM"},
                                     {"written":"bot","phonemes":"bo","frequency":null,"class":"NM"},
                                     {"written":"bol","phonemes":"bol","frequency":null,"class":"NM"}])")}}},
      {"Neighbour",
       "/api/matches?word=" + ete + "&rule=neighbour",
       200,
       {{"/matches/0/written", "\xc3\xa9tait"},
        {"/matches/1/written", "th\xc3\xa9"},
        {"/total", 2}}},
      {"Homophone", "/api/matches?word=beau&rule=homophone", 200, {{"/matches/0/written", "bot"}}},
      {"Rhyme", "/api/matches?word=caf%C3%A9&rule=rhyme", 200, {{"/total", 2}}},
      // Every reading of a homograph; the first is the one sound compares.
      {"Readings",
       "/api/matches?word=fils&rule=neighbour",
       200,
       {{"/phonemes", "fi"}, {"/readings", Json::array({"fi", "fis"})}, {"/total", 2}}},
      // Decomposed accents find the word, as on the command line.
      {"Decomposed", "/api/matches?word=e%CC%81te%CC%81", 200, {{"/total", 2}}},
      {"Limit",
       "/api/matches?word=beau&limit=1",
       200,
       {{"/total", 4}, {"/truncated", true}, {"/matches/0/written", "beau"}}},
      {"Syllables", "/api/matches?word=beau&syllables=2-", 200, {{"/total", 0}}},
      {"Table",
       "/api/table?word=beau",
       200,
       {{"/row/written", "beau"},
        {"/row/phonemes", "bo"},
        {"/row/syllables", 1},
        {"/row/neighbours", 3},
        {"/row/homophones", 1},
        {"/row/substitutions", 1},
        {"/row/rhymes", 3},
        {"/row/class", "NM"},
        {"/columns/0/name", "written"},
        {"/columns/15/name", "rhymes"}}},
      {"Cohort",
       "/api/matches?word=fils&rule=cohort",
       200,
       {{"/rule", "cohort"}, {"/total", 1}, {"/matches/0/written", "fil"}}},
      // Minimal pairs: of a word, and of the whole dictionary for a contrast.
      {"MinimalPairs",
       "/api/matches?word=beau&rule=substitution",
       200,
       {{"/rule", "substitution"}, {"/total", 1}, {"/matches/0/written", "pot"}}},
      {"Contrast",
       "/api/matches?contrast=b:p",
       200,
       {{"/word", ""},
        {"/rule", "substitution"},
        {"/total", 2},
        {"/matches/0/written", "beau"},
        {"/matches/0/pair", "pot"}}},
      // A pronunciation in the code, and phonemes in IPA, as on the command line.
      {"Pronunciation",
       "/api/matches?word=/bo/&rule=homophone",
       200,
       {{"/phonemes", "bo"}, {"/total", 2}}},
      {"Ipa", "/api/matches?word=" + ete + "&ipa=1", 200, {{"/phonemes", "ete"}}},
      {"SortAlpha",
       "/api/matches?word=beau&sort=alpha&limit=2",
       200,
       {{"/matches/0/written", "beau"}, {"/matches/1/written", "bol"}}},
      {"NotFound",
       "/api/matches?word=beaux",
       404,
       {{"/word", "beaux"},
        {"/suggestions", Json::array({"beau", "eau"})},
        {"/error", "beaux: not in the dictionary; did you mean beau or eau?"}}},
      {"NotFoundInTheTable", "/api/table?word=xylophone", 404, {{"/suggestions", Json::array()}}},
      {"NotInTheCharacterSet", "/api/matches?word=c%C5%93ur", 404, {{"/status", 404}}},
      {"NotUtf8", "/api/matches?word=b%FF", 400, {{"/error", "b\\xff: not valid UTF-8"}}},
      {"NoPhoneme", "/api/matches?word=/b%21/", 400, {{"/status", 400}}},
      {"NoWord", "/api/matches?rule=rhyme", 400, {{"/error", "missing parameter 'word'"}}},
      {"UnknownRule",
       "/api/matches?word=beau&rule=pun",
       400,
       {{"/error",
         "invalid argument 'pun' for '--rule' (valid: sound, neighbour, substitution, "
         "addition, deletion, homophone, rhyme, cohort, carrier, embedded)"}}},
      {"UnknownParameter",
       "/api/table?word=beau&rule=rhyme",
       400,
       {{"/error", "unknown parameter 'rule' (valid: word, unit, ipa, ignore-case)"}}},
      {"LimitPastTheBound",
       "/api/matches?word=beau&limit=10001",
       400,
       {{"/error", "invalid argument '10001' for 'limit' (1 to 10000)"}}},
      {"LongWord",
       "/api/matches?word=" + std::string(1025, 'a'),
       400,
       {{"/error", "word longer than 1024 bytes, longer than any in the dictionary"}}},
      {"NoSuchPath", "/api/words", 404, {{"/error", "no such page"}}},
      {"OptionsTakeNoParameter", "/api/options?x=1", 400, {{"/status", 400}}},
      {"Options",
       "/api/options",
       200,
       {{"/dictionary/entries", 13},
        {"/rules/0/name", "sound"},
        {"/rules/3/name", "rhyme"},
        {"/filters/1/name", "class"},
        {"/filters/2/choices", Json::array({"dictionary", "alpha"})},
        {"/parameters/1", "rule"},
        {"/limits/results", 10000},
        {"/columns", Json::parse(R"([{"name":"written","title":"Word"},
                                     {"name":"phonemes","title":"Phonemes"},
                                     {"name":"class","title":"Class"}])")}}},
  };
  for (const ApiCase& c : cases) {
    const auto r = Get(c.path);
    ASSERT_TRUE(r) << c.name << ": " << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status) << c.name << ": " << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.name;
    const Json answer = Json::parse(r->body);
    for (const auto& [pointer, value] : c.fields) {
      EXPECT_EQ(answer.value(Json::json_pointer(pointer), Json()), value)
          << c.name << " " << pointer;
    }
  }
}

TEST_F(ApiTest, TheListingDownloadsAsTsv) {
  const auto r = Get("/api/matches.tsv?word=fils&rule=neighbour");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/tab-separated-values; charset=utf-8");
  EXPECT_EQ(r->get_header_value("Content-Disposition"),
            "attachment; filename=\"fils-neighbour.tsv\"");
  // The command line's rows, as -p --header prints them.
  EXPECT_EQ(r->body, "written\tphonemes\nfil\tfil\ny\ti\n");
  // A word whose letters no header may hold is named safely.
  const auto accented = Get("/api/matches.tsv?word=%C3%A9t%C3%A9");
  ASSERT_TRUE(accented);
  EXPECT_EQ(accented->get_header_value("Content-Disposition"),
            "attachment; filename=\"__t__-sound.tsv\"");
}

TEST_F(ApiTest, ThePageListsTheAnswerWithoutScript) {
  const auto r = Get("/?word=fils&rule=neighbour");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  for (const char* part : {
           "<h2>fils <span class=\"phonemes\">/fi/ or /fis/</span></h2>",
           "<p class=\"summary\">2 neighbours</p>",
           "<a href=\"/?word=fil&amp;rule=neighbour\" "
           "data-query=\"word=fil&amp;rule=neighbour\">fil</a>",
           "<td>i</td>",
           "<a class=\"download\" href=\"/api/matches.tsv?word=fils&amp;rule=neighbour\" download>",
           "<option value=\"neighbour\" selected",
           "value=\"fils\"",
       }) {
    EXPECT_NE(r->body.find(part), std::string::npos) << part << "\n" << r->body;
  }
  // A word not found: the closest spellings, each a link; the status says it.
  const auto missing = Get("/?word=beaux");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_NE(
      missing->body.find("<li><a href=\"/?word=beau\" data-query=\"word=beau\">beau</a></li>"),
      std::string::npos);
  // A bad request: the message in the page.
  const auto bad = Get("/?word=beau&rule=pun");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(bad->body.find("<p class=\"message error\">invalid argument &#39;pun&#39;"),
            std::string::npos);
  // Without a word, the form alone; no path but the page's own leads anywhere.
  const auto form = Get("/");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_EQ(form->body.find("<h2>"), std::string::npos);
  for (const char* path : {"/index.html", "/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd",
                           "/page.css/../../../etc/passwd", "/server/page/page.js"}) {
    const auto other = Get(path);
    ASSERT_TRUE(other) << path;
    EXPECT_EQ(other->status, 404) << path;
    EXPECT_EQ(other->body.find("root:"), std::string::npos) << path;
  }
}

TEST_F(ApiTest, EveryAnswerKeepsThePageToItself) {
  for (const char* path :
       {"/", "/page.js", "/api/options", "/api/matches?word=beaux", "/nothing"}) {
    const auto r = Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->get_header_value("Content-Security-Policy"),
              "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
              "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'")
        << path;
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << path;
  }
  const auto css = Get("/page.css");
  ASSERT_TRUE(css);
  EXPECT_EQ(css->get_header_value("Content-Type"), "text/css; charset=utf-8");
  EXPECT_NE(css->body.find("figure.picture"), std::string::npos);
}

TEST_F(ApiTest, OnlyGetAndHeadAreAnswered) {
  auto client = service_->Client();
  const auto head = client->Head("/api/matches?word=beau");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  for (const auto& r : {client->Post("/api/matches?word=beau", "x", "text/plain"),
                        client->Put("/", "x", "text/plain"), client->Delete("/api/options")}) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD");
  }
  const auto big = client->Post("/", std::string(BODY_LIMIT + 1, 'x'), "text/plain");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
}

// The bytes of a request written on a socket of its own, and what came back until the
// server closed it (or the timeout).
std::string Exchange(int port, const std::string& request) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{20, 0};
  ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "";
  // The server may stop reading before all is sent: its answer counts, not the rest.
  for (std::size_t at = 0; at < request.size();) {
    const ssize_t n = ::send(sock, request.data() + at, request.size() - at, MSG_NOSIGNAL);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
  ::close(sock);
  return answer;
}

TEST_F(ApiTest, RequestsPastTheirBoundsAreRefused) {
  const std::string end = "\r\n\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status_line;
    const char* message;
  };
  std::string many_headers = "GET /api/options HTTP/1.1\r\nHost: x\r\n";
  while (many_headers.size() < 64 * 1024)
    many_headers += "X-Filler: 0123456789012345678901234567\r\n";
  const Case cases[] = {
      {"UriTooLong",
       "GET /api/matches?word=" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x" + end,
       "HTTP/1.1 414 ", "request too long: the address passes 8192 bytes"},
      {"HeaderLineTooLong", "GET / HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + end,
       "HTTP/1.1 400 ", "bad request"},
      {"TooManyHeaders", many_headers + "\r\n", "HTTP/1.1 400 ", "bad request"},
      {"Garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + end, "HTTP/1.1 400 ",
       "bad request"},
      {"UnknownMethod", "BREW / HTTP/1.1\r\nHost: x" + end, "HTTP/1.1 400 ", "bad request"},
  };
  for (const Case& c : cases) {
    const std::string answer = Exchange(service_->port(), c.request);
    EXPECT_TRUE(answer.starts_with(c.status_line)) << c.name << ": " << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.message), std::string::npos) << c.name << ": " << answer;
    // One answer, and the connection closed after it: what followed may be its rest.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.name << ": " << answer;
  }
  // And the server answers the next request as ever.
  const auto r = Get("/api/matches?word=beau");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST(RequestTime, ARequestTooSlowToArriveIsCut) {
  ConnectionLimits limits;
  limits.request_time = std::chrono::milliseconds(300);
  RunningService slow(SMALL_DICTIONARY, limits);
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(slow.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const auto start = std::chrono::steady_clock::now();
  // A header line a byte at a time, never ended, as a slow client would.
  std::string answer;
  char buffer[4096];
  timeval timeout{0, 50000};
  ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::send(sock, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  for (int i = 0; i < 100 && answer.empty(); ++i) {
    ::send(sock, "X", 1, MSG_NOSIGNAL);
    const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
    if (n > 0) answer.append(buffer, n);
  }
  ::close(sock);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// A lexicon with frequencies: the page's and the API's frequency filter and order.
TEST(Frequencies, FilterAndOrderTheMatches) {
  RunningService lexicon(
      "written\tphonetic\tclass\tper_million\tfrequency_source\treading_source\tlemma\n"
      "bon\tb3\tAJ\t100\tlittre\tsynthesised\tbon\n"
      "don\td3\tNM\t5\tlittre\tsynthesised\tdon\n"
      "ton\tt3\tDT\t50\tlittre\tsynthesised\tton\n"
      "son\ts3\tNM\t\t\tsynthesised\tson\n");
  auto client = lexicon.Client();
  const auto Get = [&](const std::string& path) {
    const auto r = client->Get(path);
    EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "");
    return r ? Json::parse(r->body) : Json();
  };
  const Json sorted = Get("/api/matches?word=bon&rule=neighbour&sort=frequency");
  EXPECT_EQ(Written(sorted), (std::vector<std::string>{"ton", "don", "son"}));
  EXPECT_EQ(sorted["matches"][0]["frequency"], 50);
  EXPECT_EQ(sorted["matches"][0]["class"], "DT");
  EXPECT_EQ(sorted["matches"][2]["frequency"], nullptr);
  EXPECT_EQ(Written(Get("/api/matches?word=bon&rule=neighbour&min-freq=10")),
            (std::vector<std::string>{"ton"}));
  EXPECT_EQ(Written(Get("/api/matches?word=bon&rule=neighbour&class=NM")),
            (std::vector<std::string>{"don", "son"}));
  const Json options = Get("/api/options");
  std::vector<std::string> filters;
  for (const Json& f : options["filters"]) filters.push_back(f["name"]);
  EXPECT_EQ(filters,
            (std::vector<std::string>{"syllables", "class", "min-freq", "sort", "limit", "ipa"}));
  EXPECT_EQ(options["filters"][3]["choices"], Json::array({"dictionary", "alpha", "frequency"}));
  EXPECT_EQ(Get("/api/table?word=bon")["row"]["frequency"], 100);
}

// Every byte a written form can hold, some of them markup, quotes and controls: what
// reaches a client is the dictionary's text as text, never as markup or script.
const std::string CRAFTED =
    "NMbo/<script>alert(1)</script>\r\n"
    "NMbo/\"><img src=x onerror=alert(2)>\r\n"
    "NMbo/it's&amp;\r\n"
    "NMbo/\x01\x1b[2J\x7f\\\r\n"
    "NMb<l/\xff\xfe\x80\r\n"
    "NMbol/bol\r\n";

TEST(CraftedDictionary, ReachesJsonAndHtmlAsText) {
  RunningService crafted(CRAFTED);
  auto client = crafted.Client();
  const auto json = client->Get("/api/matches?word=bol&rule=neighbour");
  ASSERT_TRUE(json);
  ASSERT_EQ(json->status, 200) << json->body;
  const Json answer = Json::parse(json->body);  // valid JSON, whatever the bytes
  // The dictionary's bytes as their glyphs: no control character in any string.
  EXPECT_EQ(Written(answer),
            (std::vector<std::string>{
                "<script>alert(1)</script>", "\"><img src=x onerror=alert(2)>", "it's&amp;",
                "\xe2\x98\xba\xe2\x86\x90[2J\xe2\x8c\x82\\", "\xc2\xa0\xe2\x96\xa0\xc3\x87"}));
  for (const std::string& w : Written(answer)) {
    for (const char c : w) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << w;
  }

  const auto page = client->Get("/?word=bol&rule=neighbour");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  for (const char* raw : {"<script>alert", "<img src=x", "\"><img", "b<l"}) {
    EXPECT_EQ(page->body.find(raw), std::string::npos) << raw;
  }
  for (const char* escaped : {">&lt;script&gt;alert(1)&lt;/script&gt;</a>",
                              ">&quot;&gt;&lt;img src=x onerror=alert(2)&gt;</a>",
                              ">it&#39;s&amp;amp;</a>", "<td>b&lt;l</td>"}) {
    EXPECT_NE(page->body.find(escaped), std::string::npos) << escaped;
  }
  // The page's only script is its own file.
  EXPECT_EQ(page->body.find("<script"), page->body.find("<script src=\"/page.js\" defer>"));

  // A word asked for comes back escaped too, in the field and the message.
  const auto asked = client->Get("/?word=%3Cb%3E%22x");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->body.find("<b>\"x"), std::string::npos);
  EXPECT_NE(asked->body.find("value=\"&lt;b&gt;&quot;x\""), std::string::npos);

  const auto tsv = client->Get("/api/matches.tsv?word=bol&rule=neighbour");
  ASSERT_TRUE(tsv);
  // The glyphs again: a control of the dictionary cannot break a row.
  EXPECT_NE(tsv->body.find("\n\xe2\x98\xba\xe2\x86\x90[2J\xe2\x8c\x82\\\tbo\n"), std::string::npos)
      << tsv->body;
}

}  // namespace
}  // namespace server
