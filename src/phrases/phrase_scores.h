#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "phrases/fixed_score.h"

namespace digilex::words {

// The scores of word pairs by their key (PhraseScores::pairKey), in open addressing: a power of
// two of slots, at most three quarters full, probed one after the other from the key's hash.
// A lookup is a multiplication and a probe or two (a node-based map divided by its bucket count
// and followed a pointer, on the ranked search's path), and a pair takes 21 to 43 bytes. The
// first score given for a key holds. The key of every bit set is no pair's (it is the mark of a
// free slot).
class PairScores {
 public:
  using value_type = std::pair<std::uint64_t, Score>;
  static constexpr std::uint64_t kFree = UINT64_MAX;

  // The slots in use, in no order.
  class const_iterator {
   public:
    using value_type = PairScores::value_type;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const value_type& operator*() const { return *at_; }
    const value_type* operator->() const { return at_; }
    const_iterator& operator++() {
      ++at_;
      skipFree();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    friend class PairScores;
    const_iterator(const value_type* at, const value_type* end) : at_(at), end_(end) { skipFree(); }
    void skipFree() {
      while (at_ != end_ && at_->first == kFree) ++at_;
    }
    const value_type* at_ = nullptr;
    const value_type* end_ = nullptr;
  };

  const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  const_iterator end() const {
    return {slots_.data() + slots_.size(), slots_.data() + slots_.size()};
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // The score of `key`, or null.
  const Score* scoreOf(std::uint64_t key) const {
    const value_type* slot = slotFor(key);
    return slot != nullptr ? &slot->second : nullptr;
  }
  const_iterator find(std::uint64_t key) const {
    const value_type* slot = slotFor(key);
    return slot != nullptr ? const_iterator(slot, slots_.data() + slots_.size()) : end();
  }
  // Adds `key` with `score` unless it is there; false if it was. Throws std::invalid_argument
  // for kFree.
  bool emplace(std::uint64_t key, Score score);

  // The same pairs with the same scores, wherever they stand.
  friend bool operator==(const PairScores& a, const PairScores& b);

 private:
  std::size_t slotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  const value_type* slotFor(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = slotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
      const value_type& slot = slots_[at];
      if (slot.first == kFree) return nullptr;  // kFree itself is never found
      if (slot.first == key) return &slot;
    }
  }
  void grow();

  std::vector<value_type> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

// What a language model says of the tokens of the phrases over one list of words, as log10
// probabilities in fixed point (higher is better; see Score), each word by its index in the list
// (PhraseWords). A phrase's score is the sum over its tokens:
// - a word at the start of the phrase, or right after a digit that stands for itself: first();
// - a word right after a word: next(previous, word), the pair's own where the model has the
//   pair, else the previous word's backoff weight and the word's lower();
// - a digit that stands for itself (a digit of a key without letters too): digit() where it
//   begins a run of such digits, digitAtStart() where that run begins the phrase, digitInRun()
//   right after another: a run is read as one token, a number as people write it (help 911),
//   seldom before the words (4 neve).
// Each word's values already hold the model's cost per word, so that the sum is the whole score.
//
// The words are added in list order, then the pairs; finish() then works out what the search's
// bounds ask for. Most words of a big list share their values with many others (every word the
// model lacks has the same), so each word keeps only the number of its row of values, and each
// distinct row is kept once: 4 bytes a word rather than 41.
class PhraseScores {
 public:
  // Room for `words` words, so that adding them grows nothing.
  void reserve(std::size_t words) { rowOf_.reserve(words); }
  // Adds the next word of the list (its index: size() before).
  void addWord(Score first, Score lower, Score backoff);
  // Adds the next word with the values of the word `earlier` (an index below size()), as
  // addWord with them does but without looking them up: most words of a long list share the
  // values of a word the model lacks.
  void addWordAs(std::uint32_t earlier) { rowOf_.push_back(rowOf_[earlier]); }
  // log10 P(word | previous) of a pair the model has; the first value given for a pair holds.
  void addPair(std::uint32_t previous, std::uint32_t word, Score value);
  // A digit that begins a run, one that goes on with it, and one that begins the phrase
  // (as one that begins a run when not given).
  void setDigits(Score first, Score inRun) { setDigits(first, inRun, first); }
  void setDigits(Score first, Score inRun, Score atStart) {
    digit_ = first;
    digitInRun_ = inRun;
    digitAtStart_ = atStart;
  }
  // Each digit a token of its own, wherever it stands.
  void setDigit(Score value) { setDigits(value, value); }
  // Works out best(), worst() and followed(), once for the list however many searches share the
  // scores. Words and pairs added afterwards need another finish().
  void finish();

  std::size_t size() const { return rowOf_.size(); }
  Score first(std::uint32_t word) const { return rowFor(word).first; }
  Score lower(std::uint32_t word) const { return rowFor(word).lower; }
  Score backoff(std::uint32_t word) const { return rowFor(word).backoff; }
  Score digit() const { return digit_; }
  Score digitInRun() const { return digitInRun_; }
  Score digitAtStart() const { return digitAtStart_; }
  // (After finish(): only a word that a pair follows looks its pairs up.)
  Score next(std::uint32_t previous, std::uint32_t word) const {
    const Row& from = rowFor(previous);
    if (from.followed) {
      if (const Score* pair = pairs_.scoreOf(pairKey(previous, word))) return *pair;
    }
    return from.backoff + lower(word);
  }
  // The pairs the model has, keyed by pairKey(previous, word).
  const PairScores& pairs() const { return pairs_; }
  static std::uint64_t pairKey(std::uint32_t previous, std::uint32_t word) {
    return (std::uint64_t{previous} << 32) | word;
  }

  // The most a word can add wherever it stands: the highest of its first(), of every pair that
  // ends in it and of its backoff after any word; the least: the lowest of the same. Whether
  // the scores hold a pair after a word (else its next() is its backoff and the word's
  // lower()). For the search's bounds and its quick path, after finish().
  Score best(std::uint32_t word) const { return rowFor(word).best; }
  Score worst(std::uint32_t word) const { return rowFor(word).worst; }
  bool followed(std::uint32_t word) const { return rowFor(word).followed; }

  // The bytes the scores hold on the heap, but for the pairs.
  std::size_t bytesHeld() const {
    return rowOf_.capacity() * sizeof(std::uint32_t) + rows_.capacity() * sizeof(Row);
  }

 private:
  struct Row {
    Score first;
    Score lower;
    Score backoff;
    Score best;
    Score worst;
    bool followed = false;
  };
  const Row& rowFor(std::uint32_t word) const { return rows_[rowOf_[word]]; }
  // The number of `row`, each row kept once.
  std::uint32_t numberOf(const Row& row);
  void growLookup();

  std::vector<std::uint32_t> rowOf_;  // per word
  std::vector<Row> rows_;
  // The rows by their hash while words are added, open addressing: a row's number + 1 (0:
  // free). Freed by finish().
  std::vector<std::uint32_t> lookup_;
  PairScores pairs_;
  Score digit_ = Score::of(-6.0);
  Score digitInRun_ = Score::of(-6.0);
  Score digitAtStart_ = Score::of(-6.0);
};

}  // namespace digilex::words
