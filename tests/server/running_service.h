// The server run in-process for a test: a dictionary written to a fixture folder, loaded
// as --serve loads it, and served on a free port of 127.0.0.1 by a thread of the test
// until the end of the test. Clients talk to it over real sockets.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "server/lexicon_queries.h"
#include "server/service.h"
#include "tests/support/fixture_folder.h"

namespace server {

// CP437 as a dictionary is written: é is 82h. fils has two readings.
inline const std::string SMALL_DICTIONARY =
    "NMbo/beau\r\n"
    "NMpo/pot\r\n"
    "NMbo/bot\r\n"
    "NMo/eau\r\n"
    "NMbol/bol\r\n"
    "NMete/\x82t\x82\r\n"
    "NMetE/\x82tait\r\n"
    "NMkafe/caf\x82\r\n"
    "NMte/th\x82\r\n"
    "NMfi/fils\r\n"
    "NMfis/fils\r\n"
    "NMfil/fil\r\n"
    "NMi/y\r\n";

// The server's lexicon from the file path, as voxibar --serve -d path loads it.
inline std::unique_ptr<LexiconQueries> LoadFixture(const std::string& path) {
  command_line::CommandOptions options;
  options.dictionary = path;
  return LexiconQueries::Load(options);
}

class RunningService {
 public:
  explicit RunningService(const std::string& dictionary, ConnectionLimits limits = {}) {
    folder_.Write("dico.txt", dictionary);
    lexicon_ = LoadFixture(folder_.PathOf("dico.txt"));
    service_ = std::make_unique<Service>(*lexicon_, limits);
    port_ = service_->Bind({"127.0.0.1", 0}).value_or(0);
    thread_ = std::thread([this] { service_->Run(); });
  }
  ~RunningService() {
    service_->Stop();
    thread_.join();
  }
  RunningService(const RunningService&) = delete;
  RunningService& operator=(const RunningService&) = delete;

  int port() const { return port_; }
  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_read_timeout(20, 0);
    return client;
  }
  const LexiconQueries& lexicon() const { return *lexicon_; }

 private:
  e2e::FixtureFolder folder_;
  std::unique_ptr<LexiconQueries> lexicon_;
  std::unique_ptr<Service> service_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace server
