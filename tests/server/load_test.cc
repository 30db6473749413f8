// Many clients at once on 127.0.0.1 against the shipped dictionary: every request is
// answered, and answered right (the same count as the lexicon gives the word when asked
// alone), while the indexes are shared between the server's threads. Bounded in count
// and in time; run under the sanitizers by the test suite like every test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "server/html_text.h"
#include "server/query.h"
#include "tests/server/running_service.h"

namespace server {
namespace {

constexpr int CLIENTS = 64;
constexpr int REQUESTS_EACH = 40;
constexpr auto TIME_BOUND = std::chrono::seconds(150);

std::string Shipped() {
  std::ifstream in(VOXIBAR_SOURCE_DIR "/data/dico.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Request {
  std::string path;
  int status;
  long long total;  // of a listing answered, else -1
};

TEST(Load, ManyClientsAtOnceAreAllAnsweredRight) {
  RunningService service(Shipped());
  const LexiconQueries& lexicon = service.lexicon();

  // Requests of every kind, their answers worked out beforehand, one thread asking.
  const std::vector<std::string> words{"bon",    "mer",  "été",    "fils",        "chat",
                                       "maison", "pain", "parler", "zygomatique", "est"};
  std::vector<Request> requests;
  for (const std::string& word : words) {
    for (const RuleInfo& rule : Rules()) {
      const Parameters parameters{{"word", word}, {"rule", std::string(rule.name)}};
      const Query query = std::get<Query>(ReadQuery(parameters, Asking::LISTING, true));
      requests.push_back({"/api/matches?" + QueryString({parameters.begin(), parameters.end()}),
                          200, static_cast<long long>(lexicon.Answer(query.asked, 0).total)});
    }
    requests.push_back({"/api/table?" + QueryString({{"word", word}}), 200, -1});
  }
  requests.push_back({"/api/matches?word=bonn", 404, -1});  // suggestions
  requests.push_back({"/api/matches?word=qwzx&rule=pun", 400, -1});
  requests.push_back({"/?word=mer&rule=neighbour", 200, -1});  // the page
  requests.push_back({"/page.js", 200, -1});

  std::atomic<int> failures = 0;
  std::atomic<int> answered = 0;
  std::atomic<int> retries = 0;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < CLIENTS; ++c) {
    clients.emplace_back([&, c] {
      std::mt19937 random(c);
      auto client = service.Client();
      client->set_keep_alive(true);
      for (int i = 0; i < REQUESTS_EACH; ++i) {
        const Request& r = requests[random() % requests.size()];
        auto answer = client->Get(r.path);
        if (!answer) {
          // The server closes a connection idle for two seconds, and a client starved as
          // long on a busy machine may write into it as it closes: as HTTP clients do, the
          // request is sent once more, on a new connection.
          ++retries;
          answer = client->Get(r.path);
        }
        bool right = answer && answer->status == r.status;
        if (right && r.total >= 0) {
          right = nlohmann::json::parse(answer->body)["total"] == r.total;
        }
        if (!right) {
          ++failures;
          ADD_FAILURE() << r.path << ": "
                        << (answer ? std::to_string(answer->status)
                                   : httplib::to_string(answer.error()));
        }
        ++answered;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(answered, CLIENTS * REQUESTS_EACH);
  EXPECT_LT(took, TIME_BOUND);
  std::printf("%d requests from %d clients in %.2f s, %d sent again\n", CLIENTS * REQUESTS_EACH,
              CLIENTS, std::chrono::duration<double>(took).count(), retries.load());
}

}  // namespace
}  // namespace server
