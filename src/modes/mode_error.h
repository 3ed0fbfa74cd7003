#pragma once

#include <cstddef>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>

#include "text/message.h"

namespace digilex::words {

// A failure of a mode without a terminal as its message says it: what it concerns (a path, a
// path and a line, "write error"), then the system's error or a text. what() is the message
// without the program's name: "SUBJECT: REASON", or the reason alone. The message is made as
// every message is (text::Message): what came from outside is shown escaped.
class ModeError : public text::MessageError {
 public:
  // The whole message.
  explicit ModeError(text::Message message) : MessageError(std::move(message)) {}
  // `subject` (from outside: a path, "-") may be empty: the reason says it all.
  ModeError(std::string_view subject, const text::Message& reason);
  // The system's wording of `errnoValue` ("No such file or directory") as the reason.
  static ModeError ofErrno(std::string_view subject, int errnoValue);
  // "SUBJECT: line LINE: REASON".
  static ModeError atLine(std::string_view subject, std::size_t line, const text::Message& reason);
};

// The error an exception stands for: the words file's, a keymap's, a word list's, a write's,
// the system's, out of memory, or any other (its what() shown escaped: it may hold a path).
ModeError modeErrorOf(const std::exception_ptr& failure);

// The line that says `error` on standard error: "digilex: MESSAGE\n".
std::string errorLine(const ModeError& error);

// Writes errorLine(error) to `errors`, without taking memory for it.
void reportError(const ModeError& error, std::ostream& errors);

// Reports the exception `failure` (modeErrorOf) and gives kStatusError: what every mode does
// with a failure that ends it.
int reportFailure(const std::exception_ptr& failure, std::ostream& errors);

}  // namespace digilex::words
