/*
 * Reads the text given to --serve into a host and a port, and writes such a pair back as a URL.
 * ReadListenAddress splits the text at its last colon and hands what follows to Port; without a
 * colon the whole text is the port and the host keeps its default. The host is stored without
 * brackets, so AddressToOpen puts them back when it finds a colon in it.
 */
#include "server/listen_address.h"

#include <charconv>

namespace server {
namespace {

std::optional<int> Port(std::string_view text) {
  int port = 0;
  if (text.empty() || text.size() > 5) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars takes a minus sign and stops at the first byte it cannot use, so both the sign and
  // the end are checked: 80a stops after 80 and is refused.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
    return std::nullopt;
  return port;
}

}  // namespace

std::optional<ListenAddress> ReadListenAddress(std::string_view text, std::string& problem) {
  ListenAddress address;
  std::string_view port_text = text;
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
      problem = "an IPv6 address goes in brackets, as in [::1]:" + std::string(port_text);
      return std::nullopt;
    }
    if (host.empty()) {
      problem = "no address before the port";
      return std::nullopt;
    }
    address.host = host;
  }
  const auto port = Port(port_text);
  if (!port) {
    problem = "the port must be a number from 0 to 65535 (0: any free port)";
    return std::nullopt;
  }
  address.port = *port;
  return address;
}

std::string AddressToOpen(const ListenAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + address.host + "]" : address.host) + ":" +
         std::to_string(address.port) + "/";
}

}  // namespace server
