#include "server/routes.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "server/api_text.h"
#include "server/html_text.h"
#include "server/measures.h"
#include "server/page_html.h"
#include "server/query.h"

namespace server {
namespace {

constexpr char JSON[] = "application/json";
constexpr char HTML[] = "text/html; charset=utf-8";
constexpr char TSV[] = "text/tab-separated-values; charset=utf-8";

// The page loads only its own style and script, sends its form and asks the API only
// here, and may not be framed; the SVG picture is drawn into the page itself.
const httplib::Headers HEADERS{
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
     "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-cache"},
};

bool IsApi(const httplib::Request& request) { return request.path.starts_with("/api/"); }

Parameters ParametersOf(const httplib::Request& request) {
  return Parameters(request.params.begin(), request.params.end());
}

// A request that failed, answered as its path expects: JSON under /api/, else the page
// with the message in place of a result.
void Fail(const httplib::Request& request, httplib::Response& response,
          const LexiconQueries& lexicon, const QueryError& error) {
  response.status = error.status;
  if (IsApi(request)) {
    response.set_content(ErrorJson(error), JSON);
    return;
  }
  PageResult result;
  result.kind = PageResult::Kind::ERROR;
  result.message = error.message;
  response.set_content(PageHtml(lexicon, Query{}, result), HTML);
}

// The message of a status httplib or the routing set without an answer of ours.
std::string StatusMessage(int status) {
  switch (status) {
    case 400:
      return "bad request: a malformed request line or header, or more than the request's bounds";
    case 404:
      return "no such page";
    case 405:
      return "method not allowed: only GET and HEAD are answered";
    case 413:
      return "request too large: the body passes " + std::to_string(BODY_LIMIT) + " bytes";
    case 414:
      return "request too long: the address passes 8192 bytes";
    case 416:
      return "range not satisfiable";
    default:
      return "the request cannot be answered (status " + std::to_string(status) + ")";
  }
}

// What the parameters ask and the answer, or why there is none: a request that cannot
// be answered, or a word that is not there (with the spellings close to it).
struct Asked {
  Query query;
  WordAnswer answer;
  std::optional<QueryError> error;
};

Asked Ask(const LexiconQueries& lexicon, const httplib::Request& request, Asking asking,
          bool word_required, bool with_tsv = false) {
  Asked asked;
  auto read = ReadQuery(ParametersOf(request), asking, word_required);
  if (auto* error = std::get_if<QueryError>(&read)) {
    asked.error = *error;
    return asked;
  }
  asked.query = std::get<Query>(std::move(read));
  if (!asked.query.asks()) return asked;
  asked.answer = lexicon.Answer(asked.query.asked, asked.query.limit, with_tsv);
  if (asked.answer.lookup == Lookup::NO_WORD) {
    asked.error = QueryError{400, asked.answer.message};
  } else if (asked.answer.lookup == Lookup::NOT_FOUND) {
    asked.error = QueryError{404, asked.answer.message};
  }
  return asked;
}

// The row of measures of the word a listing found; none for a pronunciation or the whole
// dictionary, which have none.
std::vector<Measure> MeasuresFor(const LexiconQueries& lexicon, const Query& query) {
  if (query.word().empty() || query.asked.whole_lexicon) return {};
  command_line::Query table = query.asked;
  table.report = command_line::Report::TABLE;
  const WordAnswer answer = lexicon.Answer(table, 0);
  return answer.lookup == Lookup::FOUND ? MeasuresOf(answer) : std::vector<Measure>{};
}

// An API answer, or its error.
template <class Answer>
void Api(const LexiconQueries& lexicon, const httplib::Request& request,
         httplib::Response& response, Asking asking, bool with_tsv, Answer&& answer) {
  Asked asked = Ask(lexicon, request, asking, true, with_tsv);
  if (asked.error) {
    response.status = asked.error->status;
    response.set_content(
        asked.error->status == 404
            ? NotFoundJson(asked.query.word(), asked.error->message, asked.answer.suggestions)
            : ErrorJson(*asked.error),
        JSON);
    return;
  }
  answer(asked);
}

void Page(const LexiconQueries& lexicon, const httplib::Request& request,
          httplib::Response& response) {
  Asked asked = Ask(lexicon, request, Asking::LISTING, false);
  PageResult result;
  if (asked.error) {
    if (asked.error->status != 404) return Fail(request, response, lexicon, *asked.error);
    response.status = 404;
    result.kind = PageResult::Kind::NOT_FOUND;
    result.message = asked.error->message;
    result.suggestions = std::move(asked.answer.suggestions);
  } else if (asked.query.asks()) {
    result.kind = PageResult::Kind::LISTING;
    result.measures = MeasuresFor(lexicon, asked.query);
    result.answer = std::move(asked.answer);
  }
  response.set_content(PageHtml(lexicon, asked.query, result), HTML);
}

// A file name for the download, from the word and the rule: letters, digits and a few
// safe signs kept, anything else (accents too) as "_", so that no header can be broken.
std::string DownloadName(const Query& query) {
  std::string name;
  const std::string word = query.word().empty() ? "dictionary" : query.word();
  for (const char c : word + "-" + std::string(RuleOf(query.asked).name)) {
    const auto b = static_cast<unsigned char>(c);
    const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      c == '-' || c == '_';
    name += kept ? c : '_';
  }
  return name.substr(0, 64) + ".tsv";
}

}  // namespace

void InstallRoutes(httplib::Server& http, const LexiconQueries& lexicon) {
  http.set_default_headers(HEADERS);
  http.set_payload_max_length(BODY_LIMIT);

  http.Get("/", [&lexicon](const httplib::Request& request, httplib::Response& response) {
    Page(lexicon, request, response);
  });
  http.Get("/page.css", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(PAGE_CSS.data(), PAGE_CSS.size(), "text/css; charset=utf-8");
  });
  http.Get("/page.js", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(PAGE_JS.data(), PAGE_JS.size(), "text/javascript; charset=utf-8");
  });
  http.Get("/api/options",
           [&lexicon](const httplib::Request& request, httplib::Response& response) {
             if (!request.params.empty()) {
               return Fail(request, response, lexicon, {400, "/api/options takes no parameter"});
             }
             response.set_content(OptionsJson(lexicon), JSON);
           });
  http.Get("/api/matches",
           [&lexicon](const httplib::Request& request, httplib::Response& response) {
             Api(lexicon, request, response, Asking::LISTING, false, [&](Asked& asked) {
               response.set_content(MatchesJson(lexicon, asked.query, asked.answer), JSON);
             });
           });
  http.Get("/api/matches.tsv",
           [&lexicon](const httplib::Request& request, httplib::Response& response) {
             Api(lexicon, request, response, Asking::LISTING, true, [&](Asked& asked) {
               response.set_header("Content-Disposition",
                                   "attachment; filename=\"" + DownloadName(asked.query) + "\"");
               response.set_content(asked.answer.tsv, TSV);
             });
           });
  http.Get("/api/table", [&lexicon](const httplib::Request& request, httplib::Response& response) {
    Api(lexicon, request, response, Asking::TABLE, false, [&](Asked& asked) {
      response.set_content(TableJson(asked.query.word(), MeasuresOf(asked.answer)), JSON);
    });
  });

  const auto not_allowed = [](const httplib::Request&, httplib::Response& response) {
    response.status = 405;
    response.set_header("Allow", "GET, HEAD");
  };
  http.Post(".*", not_allowed);
  http.Put(".*", not_allowed);
  http.Patch(".*", not_allowed);
  http.Delete(".*", not_allowed);
  http.Options(".*", not_allowed);

  // Statuses set without an answer (by httplib, or a path no route takes) get one.
  http.set_error_handler(httplib::Server::HandlerWithResponse(
      [&lexicon](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // A request httplib refused as malformed or too long may have left its rest on
        // the connection: the answer says that it closes it.
        const int status = response.status;
        if (status == 400 || status == 413 || status == 414) {
          response.set_header("Connection", "close");
        }
        Fail(request, response, lexicon, {status, StatusMessage(status)});
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler([&lexicon](const httplib::Request& request,
                                        httplib::Response& response, std::exception_ptr thrown) {
    int status = 500;
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      status = 503;  // memory ran short: worth trying again
    } catch (...) {
    }
    Fail(request, response, lexicon,
         {status, status == 503 ? "out of memory; try again" : "internal error"});
  });
}

}  // namespace server
