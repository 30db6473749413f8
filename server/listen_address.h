// Where the server listens: --serve's [ADDRESS:]PORT read, and the address a browser
// opens for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Unassigned to any well-known service, and easy to remember for this dictionary.
inline constexpr int DEFAULT_PORT = 8646;
inline constexpr std::string_view DEFAULT_HOST = "127.0.0.1";

struct ListenAddress {
  std::string host = std::string(DEFAULT_HOST);  // a name or a numeric address, no brackets
  int port = DEFAULT_PORT;                       // 0: any free port
};

// The address --serve=TEXT names: PORT, ADDRESS:PORT or [IPv6]:PORT. None, with the
// problem in words in problem, when TEXT is none of these.
std::optional<ListenAddress> ReadListenAddress(std::string_view text, std::string& problem);

// http://HOST:PORT/, an IPv6 address in brackets.
std::string AddressToOpen(const ListenAddress& address);

}  // namespace server
