#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace digilex::words {

// Writes the pieces one after another as the whole of `file`, through a file of its own beside
// it (named for this process and call) renamed over it when whole, so that a reader never sees
// a file half written and two writers never share one. The folder is made when missing. False,
// with nothing left behind, when that cannot be done.
bool replaceWhole(const std::filesystem::path& file,
                  std::initializer_list<std::string_view> pieces);

}  // namespace digilex::words
