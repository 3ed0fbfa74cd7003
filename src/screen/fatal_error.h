#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace digilex::screen {

// The error codes that end the program with the fatal error report, and their messages.
enum class ErrorCode : int {
  IllegalFunctionCall = 5,
};

// Where a failure happened, shown in the report as "SSSS:OOOO": the segment names the layer,
// the offset the operation within it.
struct ErrorPlace {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

inline constexpr std::uint16_t kConsoleSegment = 0x0001;

// Thrown by the console layer when an operation is given values it cannot take; caught at the
// top of the program, which writes the fatal error report and ends with the error's code.
class FatalError : public std::runtime_error {
 public:
  FatalError(int code, std::string message, ErrorPlace place)
      : std::runtime_error(message), code_(code), place_(place) {}

  int code() const { return code_; }
  ErrorPlace place() const { return place_; }

 private:
  int code_;
  ErrorPlace place_;
};

// "Illegal function call" raised by the console operation numbered `operation`.
FatalError illegalFunctionCall(std::uint16_t operation);

// Thrown at the program's next step after the break key: the program ends with the break report.
struct BreakRequested {};

}  // namespace digilex::screen
