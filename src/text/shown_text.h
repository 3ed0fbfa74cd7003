#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace digilex::text {

// `text` (bytes from a file or the input) as a message may show it: at most `limit` bytes of
// it, "..." after when cut, and each byte that is a control character or not part of UTF-8 as
// \xNN, so that no message can steer the terminal; a backslash is doubled, so that a text
// holding the four characters \xFF reads apart from one holding the byte 0xFF.
std::string shownText(std::string_view text, std::size_t limit = 80);

}  // namespace digilex::text
