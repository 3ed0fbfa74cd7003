#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace digilex::words {

// How often words and word pairs were written, as counted in a text, each spelling as written.
struct WordFrequencies {
  std::unordered_map<std::string, std::uint64_t> words;
  // Keyed by pairKey(first, second).
  std::unordered_map<std::string, std::uint64_t> pairs;

  static std::string pairKey(std::string_view first, std::string_view second) {
    std::string key(first);
    key += ' ';
    key += second;
    return key;
  }
  // Adds `count` to a word or a pair; the sums stop at the largest count rather than wrap.
  void addWord(std::string_view word, std::uint64_t count);
  void addPair(std::string_view first, std::string_view second, std::uint64_t count);

  bool operator==(const WordFrequencies&) const = default;
};

// A frequency file that cannot be taken: what() is "FILE: line N: what is wrong" (or "FILE: ..."
// for the file as a whole). A file that cannot be read throws std::system_error instead, its
// what() "FILE: <the system's wording>".
class FrequencyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The counts of `text`, the bytes of the file `name` (for the messages), in either format:
// - a model, when its first line that is not blank is `\data\`: lines `ngram 1=N` and
//   `ngram 2=N`, then `\1-grams:` with lines `COUNT WORD`, `\2-grams:` with lines
//   `COUNT WORD WORD`, and `\end\`;
// - else a plain list: lines `WORD COUNT` (a blank or a TAB between).
// The markers of a model's sentences and classes (<s>, </s>, <unk>, <num>) are no words: they
// are left out, with the pairs that hold them.
// Both: UTF-8, LF or CR LF, a byte order mark at the start and blank lines ignored, counts whole
// numbers; a spelling met twice adds up. Throws FrequencyError.
WordFrequencies parseFrequencies(std::string_view text, std::string_view name);

// The same from a file. Throws std::system_error or FrequencyError.
WordFrequencies readFrequencies(const std::filesystem::path& file);

// `frequencies` as a model in the format above (the words and the pairs each in byte order),
// which parseFrequencies reads back to the same counts.
std::string modelText(const WordFrequencies& frequencies);

}  // namespace digilex::words
