// The phrases mode on its own: the options of `digilex --phrases`, read plainly, and the run.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "words/phrases_command.h"
#include "words/text_writer.h"

namespace {

// The whole text must be a decimal number that fits: "12x", "", "-1" and an overflowing value all
// give false. Zero is accepted. `value` may have been changed even then, as "12x" stores 12.
bool readCount(std::string_view text, std::size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int usage() {
  std::cerr << "usage: digilex_phrases [--word-list FILE] [--keymap NAME|FILE]"
               " [--digits any|none|fallback] [--max-digits N] [--top N | --all | --count]"
               " NUMBER... | -\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using digilex::words::PhraseListing;
  digilex::words::PhrasesRequest request;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    std::size_t count = 0;
    if (argument == "--all") {
      // The last of --all, --count and --top decides the listing.
      request.listing = PhraseListing::kAll;
    } else if (argument == "--count") {
      request.listing = PhraseListing::kCount;
    } else if (argument == "--top" && hasValue && readCount(argv[i + 1], count)) {
      request.listing = PhraseListing::kBest;
      request.top = count;
      ++i;
    } else if (argument == "--max-digits" && hasValue && readCount(argv[i + 1], count)) {
      request.maxDigits = count;
      ++i;
    } else if (argument == "--word-list" && hasValue) {
      request.wordList = std::filesystem::path(argv[++i]);
    } else if (argument == "--keymap" && hasValue) {
      // The next argument is taken as it stands, even one that starts with "--".
      request.keymap = argv[++i];
    } else if (argument == "--digits" && hasValue) {
      const auto rule = digilex::words::digitRuleNamed(argv[++i]);
      if (!rule) return usage();
      request.digits = *rule;
    } else if (argument.starts_with("--")) {
      return usage();
    } else {
      // Only a leading "--" marks an option, so "-" and "-5" are both kept as numbers, in the
      // order given.
      request.numbers.emplace_back(argument);
    }
  }
  if (request.numbers.empty()) return usage();
  ::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the phrases quietly
  const char* home = std::getenv("HOME");
  digilex::words::FileDescriptorWriter out(STDOUT_FILENO);
  // The "/" stands in only when HOME is unset; an empty HOME is passed on as it is.
  return digilex::words::runPhrases(request, home != nullptr ? home : "/", STDIN_FILENO, out,
                                    std::cerr);
}
