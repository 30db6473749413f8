// The command line's words for what went wrong reading: the one place where a failed read
// of a stream, and a dictionary that cannot be read, become the messages it writes.
#pragma once

#include <string>

namespace input {
struct ReadFailure;
}

namespace lexicon {
class DictionaryError;
}

namespace command_line {

// Why a read failed, for a message after the stream's name: "Input/output error".
std::string ReadFailureText(const input::ReadFailure& failure);

// The message of a dictionary that cannot be read, starting with its name.
std::string DictionaryMessage(const lexicon::DictionaryError& error);

}  // namespace command_line
