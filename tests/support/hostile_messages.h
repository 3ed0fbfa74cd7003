#pragma once

// Commands whose error messages each show a piece from outside (an argument, a path, a word, a
// number, a keymap's text, a model's name): each case builds its command around a given piece,
// making the files it needs in a folder of its own. Shared by the messages' test and their fuzz
// target, which check that standard error never holds a byte that steers the terminal.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace digilex::testing_support {

struct HostileCommand {
  const char* name;
  // Whether the message shows the whole piece, or only its first character (a short option).
  bool wholePiece;
  // The arguments around `piece`, with any file they name made in `folder`.
  std::vector<std::string> (*arguments)(const std::string& piece,
                                        const std::filesystem::path& folder);
};

namespace hostile {

// Built by appending: GCC 12 warns of an overlap that cannot be in "text" + std::string.
inline std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string text(a);
  text.append(b);
  return text.append(c);
}

inline std::string file(const std::filesystem::path& folder, const std::string& name,
                        std::string_view text) {
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

inline std::string wordList(const std::filesystem::path& folder) {
  return file(folder, "list", "ciao\n");
}

}  // namespace hostile

// The piece is put where each message shows it; in a file name, it is never a slash (the
// folder is the test's own).
inline std::span<const HostileCommand> hostileCommands() {
  using Folder = std::filesystem::path;
  using Piece = std::string;
  static const HostileCommand kCommands[] = {
      {"an unknown option", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {hostile::joined("--bogus", p)};
       }},
      {"an unknown short option", false,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {hostile::joined("-", p.substr(0, 1))};
       }},
      {"a value of --top", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {"--phrases", "--top", p, "2"};
       }},
      {"a value of --digits", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {"--phrases", hostile::joined("--digits=", p), "2"};
       }},
      {"an extra operand", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {"--number", "ciao", p};
       }},
      {"a number of --list", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {"--list", hostile::joined("2", p)};
       }},
      {"a missing words file", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--list", "2", (f / (hostile::joined("no", p))).string()};
       }},
      {"a words file that is a folder", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         std::filesystem::create_directory(f / (hostile::joined("d", p)));
         return {"--list", "2", (f / (hostile::joined("d", p))).string()};
       }},
      {"a word of --number", true,
       [](const Piece& p, const Folder&) -> std::vector<std::string> {
         return {"--number", hostile::joined("a", p)};
       }},
      {"a missing word list", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases", "--frequencies=none", "--word-list",
                 (f / (hostile::joined("no", p))).string(), "2"};
       }},
      {"a word list's lines not UTF-8", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases", "--frequencies=none", "--word-list",
                 hostile::file(f, hostile::joined("l", p), "ciao\n\xFF\n"), "2426"};
       }},
      {"a number of --phrases", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases", "--frequencies=none", "--word-list", hostile::wordList(f),
                 hostile::joined("2", p)};
       }},
      {"a keymap's name", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",   "--keymap",           hostile::joined("k", p),
                 "--word-list", hostile::wordList(f), "2"};
       }},
      {"a missing keymap file", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",   "--keymap",           (f / (hostile::joined("k", p))).string(),
                 "--word-list", hostile::wordList(f), "2"};
       }},
      {"a keymap's key", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",
                 "--keymap",
                 hostile::file(f, hostile::joined("k", p), hostile::joined("2 abc\n", p, " x\n")),
                 "--word-list",
                 hostile::wordList(f),
                 "2"};
       }},
      {"a keymap's letter", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",
                 "--keymap",
                 hostile::file(f, hostile::joined("k", p), hostile::joined("2 a", p, "\n")),
                 "--word-list",
                 hostile::wordList(f),
                 "2"};
       }},
      {"a model's name", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",   "--frequencies",      hostile::joined("m", p),
                 "--word-list", hostile::wordList(f), "2"};
       }},
      {"a model's count", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",
                 "--frequencies",
                 hostile::file(f, hostile::joined("m", p), hostile::joined("ciao 1", p, "\n")),
                 "--word-list",
                 hostile::wordList(f),
                 "2"};
       }},
      {"a model's header", true,
       [](const Piece& p, const Folder& f) -> std::vector<std::string> {
         return {"--phrases",
                 "--frequencies",
                 hostile::file(
                     f, hostile::joined("m", p),
                     hostile::joined("\\data\\\nngram 1=1\n\\1-grams:\n1 ciao\n\\x", p, "\n")),
                 "--word-list",
                 hostile::wordList(f),
                 "2"};
       }},
  };
  return kCommands;
}

// What a command says on standard error (its output is dropped), with `folder` as drive C.
inline std::string errorsOf(const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder) {
  class Dropped final : public words::TextWriter {
   public:
    bool write(std::string_view) override { return true; }
    bool flush() override { return true; }
  } out;
  std::ostringstream errors;
  cli::runCommand(cli::parseCommandLine(arguments), folder, -1, out, errors);
  return errors.str();
}

// The first byte of `text` that could steer a terminal, or npos: a control character but the
// line ends, DEL, a C1 control, or a byte that is not part of UTF-8.
inline std::size_t steeringByte(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
      ++at;
      continue;
    }
    if (byte < 0x80) return at;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size() || byte > 0xF4) return at;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return at;
    }
    if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return at;  // C1
    at += length;
  }
  return std::string_view::npos;
}

}  // namespace digilex::testing_support
