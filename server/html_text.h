// Text made safe where it is inserted into a page: escaped for HTML text and attribute
// values, and percent-encoded for a link's query. Whatever the bytes (a dictionary's
// words, a request's parameters), the result holds no markup of theirs, no control
// character and only valid UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// Appends text with & < > " ' as character references, bytes that are not UTF-8 and the
// control characters but tab and line feed as U+FFFD.
void AppendHtml(std::string& out, std::string_view text);
std::string Html(std::string_view text);

// name=value pairs joined by &, every byte outside the unreserved set of RFC 3986 as %HH.
std::string QueryString(const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace server
