#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "phrases/phrase_words.h"
#include "text/message.h"

namespace digilex::words {

// Counts by spelling, each spelling once (in NFC), in the order first met; a spelling that can be
// no word of a list (see PhraseWords::add) is left out.
class SpellingCounts {
 public:
  // Adds `count` to a spelling's; the sum stops at the largest count rather than wrap.
  void add(std::string_view spelling, std::uint64_t count);
  // Room for `count` spellings.
  void reserve(std::size_t count);

  std::size_t size() const { return counts_.size(); }
  std::optional<std::uint64_t> find(std::string_view spelling) const;

  // The spellings with their counts, in the order first met.
  class Iterator {
   public:
    Iterator(const SpellingCounts& counts, std::size_t at) : counts_(&counts), at_(at) {}
    std::pair<std::string_view, std::uint64_t> operator*() const {
      return {counts_->spellings_[at_], counts_->counts_[at_]};
    }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const SpellingCounts* counts_;
    std::size_t at_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }

  // The same spellings with the same counts, in any order.
  bool operator==(const SpellingCounts& other) const;

 private:
  PhraseWords spellings_;
  std::vector<std::uint64_t> counts_;
};

// How often words and word pairs were written, as counted in a text, each spelling as written.
struct WordFrequencies {
  SpellingCounts words;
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
class FrequencyError : public text::MessageError {
 public:
  using MessageError::MessageError;
};

// The counts of `text`, the bytes of the file `name` (for the messages), in either format:
// - a model, when its first line that is not blank is `\data\`: lines `ngram 1=N` and
//   `ngram 2=N`, then `\1-grams:` with lines `COUNT WORD`, `\2-grams:` with lines
//   `COUNT WORD WORD`, and `\end\`;
// - else a plain list: lines `WORD COUNT` (a blank or a TAB between).
// The markers of a model's sentences and classes (<s>, </s>, <unk>, <num>) are no words: they
// are left out, with the pairs that hold them.
// Both: UTF-8, LF or CR LF, a byte order mark at the start and blank lines ignored, counts whole
// numbers; a spelling met twice adds up (its NFC and NFD forms too); a spelling with Unicode
// white space in it is no word and is left out. A text without a word counted above 0 (empty,
// markers only, or every count 0) gives no frequencies and is refused. Throws FrequencyError.
WordFrequencies parseFrequencies(std::string_view text, std::string_view name);

// The same from a file. Throws std::system_error or FrequencyError.
WordFrequencies readFrequencies(const std::filesystem::path& file);

// `frequencies` as a model in the format above (the words and the pairs each in byte order),
// which parseFrequencies reads back to the same counts.
std::string modelText(const WordFrequencies& frequencies);

}  // namespace digilex::words
