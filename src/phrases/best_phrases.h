#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/phrase_rank.h"

namespace digilex::words {

// A phrase with its rank.
struct RankedPhrase {
  PhraseRank rank;
  std::string text;
};

// The best `capacity` phrases offered, in a bounded space: a heap whose top is the worst kept,
// which a better phrase replaces once the heap is full. The texts' storage is kept from one use
// to the next.
class BestPhrases {
 public:
  explicit BestPhrases(PhraseOrder order) : order_(order) {}

  // Empties it and sets how many it keeps (at least one).
  void reset(std::size_t capacity);

  // Keeps the phrase if it is among the best so far.
  void offer(const PhraseRank& rank, std::string_view text);

  bool full() const { return heap_.size() == capacity_; }
  // The worst kept; only when something is kept.
  const RankedPhrase& worst() const { return slots_[heap_.front()]; }

  // Whether no phrase through a phrase begun with `text`, ranked at best `bound`, can be kept:
  // the heap is full and the worst kept comes before every such phrase. A phrase ranked as the
  // bound is ranked by its text, which begins with `text` (so it comes after any text that
  // `text` comes after).
  bool shutsOut(const PhraseRank& bound, std::string_view text) const {
    if (!full()) return false;
    const RankedPhrase& last = worst();
    const int ranks = compareRanks(order_, last.rank, bound);
    return ranks < 0 || (ranks == 0 && last.text < text);
  }

  // Puts the phrases kept in order, best first, for kept(); nothing may be offered after it
  // until the next reset.
  void sort();
  std::size_t size() const { return heap_.size(); }
  const RankedPhrase& kept(std::size_t i) const { return slots_[heap_[i]]; }

 private:
  bool before(std::uint32_t a, std::uint32_t b) const {
    return comesBefore(order_, slots_[a].rank, slots_[a].text, slots_[b].rank, slots_[b].text);
  }

  PhraseOrder order_;
  std::size_t capacity_ = 1;
  std::vector<RankedPhrase> slots_;
  std::vector<std::uint32_t> heap_;  // indices of slots_, the worst on top
};

}  // namespace digilex::words
