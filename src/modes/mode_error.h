#pragma once

#include <cstddef>
#include <exception>
#include <ostream>
#include <string>

namespace digilex::words {

// A failure of a mode without a terminal as its message says it: what it concerns (a path, a
// path and a line, "write error"), then the system's error or a text. what() is the message
// without the program's name: "SUBJECT: REASON", or the reason alone.
class ModeError : public std::exception {
 public:
  // `subject` may be empty: the reason says it all ("no keymap named ...").
  ModeError(std::string subject, std::string reason);
  // The system's wording of `errnoValue` ("No such file or directory") as the reason.
  static ModeError ofErrno(std::string subject, int errnoValue);
  // "SUBJECT: line LINE: REASON".
  static ModeError atLine(const std::string& subject, std::size_t line, std::string reason);

  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The error an exception stands for: the words file's, a keymap's, a word list's, a write's,
// the system's, out of memory, or any other.
ModeError modeErrorOf(const std::exception_ptr& failure);

// The line that says `error` on standard error: "digilex: MESSAGE\n".
std::string errorLine(const ModeError& error);

// Writes errorLine(error) to `errors`, without taking memory for it.
void reportError(const ModeError& error, std::ostream& errors);

// Reports the exception `failure` (modeErrorOf) and gives kStatusError: what every mode does
// with a failure that ends it.
int reportFailure(const std::exception_ptr& failure, std::ostream& errors);

}  // namespace digilex::words
