// The program's --serve, run as a user runs it: the address it prints, the dictionary it
// reads, a clean stop on each stop signal (also with a client's connection open, and
// right after the start), and the usage errors and failures said in one line with exit
// status 2.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/server/running_service.h"
#include "tests/support/command_run.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/server_process.h"

namespace server {
namespace {

using e2e::CommandResult;
using e2e::ServerProcess;

class ServeTest : public testing::Test {
 protected:
  void SetUp() override { folder_.Write("dico.txt", SMALL_DICTIONARY); }
  e2e::FixtureFolder folder_;
};

TEST_F(ServeTest, PrintsTheAddressServesAndStopsCleanlyOnEachStopSignal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ServerProcess server({"--serve=0"}, folder_.path());
    ASSERT_TRUE(server.started()) << server.line() << server.ReadError();
    // The dictionary of the current folder, as the command line reads it.
    EXPECT_TRUE(std::regex_match(
        server.line(),
        std::regex(
            R"(Serving dico\.txt \(13 entries\) at http://127\.0\.0\.1:[0-9]+/ \(Ctrl-C stops it\))")))
        << server.line();
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);  // for a hang, on a busy machine
    const auto r = client.Get("/api/matches?word=beau&rule=homophone");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body,
              "{\"word\":\"beau\",\"rule\":\"homophone\",\"parameters\":{\"word\":\"beau\","
              "\"rule\":\"homophone\"},\"phonemes\":\"bo\",\"readings\":[\"bo\"],"
              "\"total\":1,\"truncated\":false,\"matches\":[{\"written\":\"bot\",\"phonemes\":"
              "\"bo\",\"frequency\":null,\"class\":\"NM\"}]}\n");
    EXPECT_EQ(server.Stop(sig), 0) << strsignal(sig);
    EXPECT_EQ(server.ReadError(), "") << strsignal(sig);
  }
}

TEST_F(ServeTest, StopsAtOnceWithAClientConnectionOpenOrRightAfterTheStart) {
  {
    ServerProcess server({"--serve=127.0.0.1:0", "-d", folder_.PathOf("dico.txt")});
    ASSERT_TRUE(server.started()) << server.ReadError();
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);  // for a hang, on a busy machine
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Get("/api/options"));  // the connection stays open, idle
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  // The signal may come before the server takes its first connection.
  ServerProcess early({"--serve=0"}, folder_.path());
  ASSERT_TRUE(early.started());
  EXPECT_EQ(early.Stop(SIGINT), 0);
}

// A port of 127.0.0.1 held by the test.
class HeldPort {
 public:
  HeldPort() : sock_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(sock_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(sock_, 1);
    ::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { ::close(sock_); }
  int port() const { return port_; }

 private:
  int sock_;
  int port_ = 0;
};

struct RefusedRun {
  const char* name;
  std::vector<std::string> args;
  std::string err;  // the whole of it, or its start before the resolver's words and LF
  bool resolver_says_why = false;
};

TEST_F(ServeTest, UsageErrorsAndFailuresAreSaidInOneLine) {
  const HeldPort held;
  const std::string port = std::to_string(held.port());
  const std::string try_help = "Try 'voxibar --help' for more information.\n";
  const RefusedRun cases[] = {
      {"NoPort",
       {"--serve=http"},
       "voxibar: invalid argument 'http' for '--serve': the port must be a number from 0 to "
       "65535 (0: any free port)\n" +
           try_help},
      {"BareIpv6",
       {"--serve=::1:80"},
       "voxibar: invalid argument '::1:80' for '--serve': an IPv6 address goes in brackets, as "
       "in [::1]:80\n" +
           try_help},
      {"ControlsInTheArgument",
       {"--serve=\x1b[2J"},
       "voxibar: invalid argument '\\e[2J' for '--serve': the port must be a number from 0 to "
       "65535 (0: any free port)\n" +
           try_help},
      {"AWord",
       {"--serve", "8080"},
       "voxibar: --serve takes no WORD, but was given '8080' (a port goes as --serve=PORT)\n" +
           try_help},
      {"ARule",
       {"--serve=0", "-r", "rhyme"},
       "voxibar: --serve takes no option of the command-line mode (the page asks them)\n" +
           try_help},
      {"PortInUse",
       {"--serve=127.0.0.1:" + port},
       "voxibar: cannot listen on 127.0.0.1 port " + port + ": Address already in use\n"},
      {"NoSuchAddress",
       {"--serve=no.such.host.invalid:0"},
       "voxibar: cannot listen on no.such.host.invalid port 0: ",
       true},
      {"NoDictionary",
       {"--serve=0", "-d", "missing.txt"},
       "voxibar: missing.txt: No such file or directory\n"},
  };
  for (const RefusedRun& c : cases) {
    const CommandResult r = e2e::RunCommand({c.args, "", folder_.path()});
    EXPECT_EQ(r.status, 2) << c.name;
    if (c.resolver_says_why) {
      EXPECT_TRUE(r.err.starts_with(c.err) && r.err.size() > c.err.size() + 1 &&
                  r.err.find('\n') == r.err.size() - 1)
          << c.name << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
    EXPECT_EQ(r.out, "") << c.name;
  }
}

TEST_F(ServeTest, TheHelpSaysIt) {
  const CommandResult help = e2e::RunCommand({{"--help"}, "", ""});
  EXPECT_NE(help.out.find("--serve[=[ADDRESS:]PORT]"), std::string::npos);
  EXPECT_NE(help.out.find("(default 8646;"), std::string::npos);
  EXPECT_EQ(DEFAULT_PORT, 8646);
}

}  // namespace
}  // namespace server
