// The messages on any piece from outside: the input's first byte picks a command whose message
// shows a piece (an argument, a path, a word, a number, a keymap's or a model's text), the rest
// is the piece; whatever it holds, what standard error says holds no byte that could steer the
// terminal.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/hostile_messages.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The fuzzer's own folder, made once: each input's files are made in it and removed after.
const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "digilex-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto commands = digilex::testing_support::hostileCommands();
  const auto& command = commands[data[0] % commands.size()];
  // At most a line's worth; never a way out of the folder (a slash) nor a NUL, which no
  // argument or file name can hold.
  std::string piece(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 200));
  for (char& c : piece) {
    if (c == '/' || c == '\0') c = '_';
  }
  const std::filesystem::path here = folder() / "case";
  std::filesystem::create_directory(here);
  const std::string errors =
      digilex::testing_support::errorsOf(command.arguments(piece, here), here);
  std::error_code ignored;
  std::filesystem::remove_all(here, ignored);
  check(digilex::testing_support::steeringByte(errors) == std::string_view::npos);
  return 0;
}
