/*
 * Builds the error for an illegal function call, placed at the given operation within
 * kConsoleSegment.
 */
#include "screen/fatal_error.h"

namespace digilex::screen {

FatalError illegalFunctionCall(std::uint16_t operation) {
  return FatalError(static_cast<int>(ErrorCode::IllegalFunctionCall), "Illegal function call",
                    ErrorPlace{kConsoleSegment, operation});
}

}  // namespace digilex::screen
