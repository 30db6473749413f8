// Any bytes made safe to show in a message on a terminal: a name from the command line, a
// file system or the environment never brings a control character with it.
#pragma once

#include <string>
#include <string_view>

namespace encoding {

// Appends text for a message: valid UTF-8 as it stands, but controls (C0, DEL, C1) and
// bytes that are not UTF-8 as \t, \n, \r, \e or \xHH, and a backslash doubled.
void AppendPrintable(std::string& out, std::string_view bytes);

// bytes as AppendPrintable shows them: for a name in a message.
std::string Printable(std::string_view bytes);

}  // namespace encoding
