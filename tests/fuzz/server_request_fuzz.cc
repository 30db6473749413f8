// A request's parameters from outside bytes ("name=value" pairs split at '&', the values
// as httplib hands them over, decoded) read and answered on a small dictionary, as the
// page and the API answer them: nothing breaks; what is refused is a 4xx with a message;
// the parameters of a link read back ask the same again; and every answer is JSON that
// parses and a page whose only markup is the server's own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "command_line/command_options.h"
#include "server/api_text.h"
#include "server/lexicon_queries.h"
#include "server/measures.h"
#include "server/page_html.h"
#include "server/query.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const server::LexiconQueries& Fixture() {
  static const std::unique_ptr<server::LexiconQueries> lexicon = [] {
    char path[] = "/tmp/voxibar-fuzz-XXXXXX";
    const int fd = ::mkstemp(path);
    const std::string text =
        "NMb3/bon\r\nNMd3/don\r\nNMb3d/bond\r\nNMp3/pont\r\nNMfil/fils\r\nNMfis/fils\r\n"
        "NMp5/pain\r\nNMb5/bain\r\nNMete/\x82t\x82\r\nAJbo/<b>&\"'\r\n";
    FUZZ_CHECK(
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
        "the fixture is written");
    ::close(fd);
    command_line::CommandOptions options;
    options.dictionary = path;
    auto loaded = server::LexiconQueries::Load(options);
    ::unlink(path);
    FUZZ_CHECK(loaded != nullptr, "the fixture loads");
    return loaded;
  }();
  return *lexicon;
}

server::Parameters Split(std::string_view text) {
  server::Parameters parameters;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('&'), text.size());
    const std::string_view pair = text.substr(0, end);
    const std::size_t equals = pair.find('=');
    parameters.emplace(
        std::string(pair.substr(0, equals)),
        equals == std::string_view::npos ? "" : std::string(pair.substr(equals + 1)));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return parameters;
}

// The page's markup outside the texts it escapes: no tag but the template's and ours.
void CheckPage(const std::string& page) {
  FUZZ_CHECK(page.find("<b>") == std::string::npos, "a written form reaches the page as markup");
  FUZZ_CHECK(page.find("<script") == page.find("<script src=\"/page.js\" defer>"),
             "a script in the page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const server::LexiconQueries& lexicon = Fixture();
  const server::Parameters parameters =
      Split(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const server::Asking asking : {server::Asking::LISTING, server::Asking::TABLE}) {
    const auto read = server::ReadQuery(parameters, asking, false);
    if (const auto* error = std::get_if<server::QueryError>(&read)) {
      FUZZ_CHECK(error->status == 400 && !error->message.empty(), "a refusal without a message");
      (void)nlohmann::json::parse(server::ErrorJson(*error));
      continue;
    }
    const server::Query& query = std::get<server::Query>(read);
    if (asking == server::Asking::LISTING) {
      const auto again_parameters = server::QueryParameters(query);
      const auto again = server::ReadQuery(
          server::Parameters(again_parameters.begin(), again_parameters.end()), asking, false);
      FUZZ_CHECK(std::holds_alternative<server::Query>(again), "a link's parameters are refused");
      FUZZ_CHECK(server::QueryParameters(std::get<server::Query>(again)) == again_parameters,
                 "a link's parameters ask something else");
    }
    if (!query.asks()) continue;
    server::PageResult result;
    const server::WordAnswer answer = lexicon.Answer(query.asked, query.limit, true);
    if (answer.lookup != server::Lookup::FOUND) {
      FUZZ_CHECK(!answer.message.empty(), "a word without an answer and without a message");
      (void)nlohmann::json::parse(
          server::NotFoundJson(query.word(), answer.message, answer.suggestions));
      continue;
    }
    FUZZ_CHECK(answer.matches.size() <= query.limit, "more matches than the limit");
    if (asking == server::Asking::TABLE) {
      (void)nlohmann::json::parse(server::TableJson(query.word(), server::MeasuresOf(answer)));
      continue;
    }
    (void)nlohmann::json::parse(server::MatchesJson(lexicon, query, answer));
    result.kind = server::PageResult::Kind::LISTING;
    result.answer = answer;
    CheckPage(server::PageHtml(lexicon, query, result));
  }
  return 0;
}
