#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frequencies/flat_words.h"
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
  // The bytes the counts hold on the heap.
  std::size_t bytesHeld() const { return spellings_.bytesHeld() + counts_.capacity() * 8; }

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

// Counts of word pairs, each pair of texts once, in the order first met, its words as given: the
// words are kept once each and a pair is their two indices, so that a pair takes no room of its
// own beyond its place in three arrays.
class PairCounts {
 public:
  // Adds `count` to the pair's; the sum stops at the largest count rather than wrap.
  void add(std::string_view first, std::string_view second, std::uint64_t count);
  // The same for a key as WordFrequencies::pairKey makes it (its first blank ends the first
  // word).
  void emplace(std::string_view key, std::uint64_t count);
  // Room for `count` pairs.
  void reserve(std::size_t count);

  // Pairs given by their words' indices (wordIndex adds a word; a key is first << 32 | second),
  // added in turn as add() adds them, their places in the lookup fetched ahead side by side.
  struct IndexedPair {
    std::uint64_t key = 0;
    std::uint64_t count = 0;
  };
  std::uint32_t wordIndex(std::string_view word) { return words_.add(word); }
  void addIndexed(std::span<const IndexedPair> pairs);
  // Adds the pairs of `other`, with their counts.
  void addAll(const PairCounts& other);

  // Lets go of the pairs counted once (their words stay); gives how many there were.
  std::size_t dropSeenOnce();
  // The bytes the pairs hold on the heap, with their room to grow.
  std::size_t bytesHeld() const {
    return words_.bytesHeld() + (keys_.capacity() + counts_.capacity() + slots_.capacity()) * 8;
  }

  std::size_t size() const { return keys_.size(); }
  std::optional<std::uint64_t> find(std::string_view first, std::string_view second) const;
  // By key, as a map of keys gives them: whether the pair is there (1 or 0), its count (or
  // std::out_of_range).
  std::size_t count(std::string_view key) const;
  std::uint64_t at(std::string_view key) const;

  // The pairs' words, and pair i as its words' indices and its count.
  const FlatWords& words() const { return words_; }
  std::uint32_t first(std::size_t i) const { return static_cast<std::uint32_t>(keys_[i] >> 32); }
  std::uint32_t second(std::size_t i) const {
    return static_cast<std::uint32_t>(keys_[i] & 0xFFFFFFFFu);
  }
  std::uint64_t countAt(std::size_t i) const { return counts_[i]; }

  // The pairs as keys (see WordFrequencies::pairKey) with their counts, in the order first met.
  class Iterator {
   public:
    Iterator(const PairCounts& pairs, std::size_t at) : pairs_(&pairs), at_(at) {}
    std::pair<std::string, std::uint64_t> operator*() const;
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const PairCounts* pairs_;
    std::size_t at_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }

  // The same pairs with the same counts, in any order.
  bool operator==(const PairCounts& other) const;

 private:
  // The slot of the pair of word indices `key` of hash `hash`, or the free slot where it belongs.
  std::size_t slotFor(std::uint64_t key, std::uint64_t hash) const;
  void grow(std::size_t slots);
  void addKey(std::uint64_t key, std::uint64_t hash, std::uint64_t count);

  FlatWords words_;
  std::vector<std::uint64_t> keys_;  // first << 32 | second
  std::vector<std::uint64_t> counts_;
  // A pair's index + 1 in the low 32 bits (0: free) and its hash's high 32 bits in the high
  // ones, so that a probe reads one place and a key is compared only when they agree; at most
  // half taken.
  std::vector<std::uint64_t> slots_;
};

// How often words and word pairs were written, as counted in a text, each spelling as written.
struct WordFrequencies {
  SpellingCounts words;
  PairCounts pairs;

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
