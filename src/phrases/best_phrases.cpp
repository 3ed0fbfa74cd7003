#include "phrases/best_phrases.h"

#include <algorithm>

namespace digilex::words {

namespace {

// A text grown to the room it needs, not to twice the room it had (as assign() grows it): the
// kept texts of a round take their own length however often a longer one replaces a shorter.
void assignExactly(std::string& kept, std::string_view text) {
  if (kept.capacity() < text.size()) {
    std::string exact(text);
    kept.swap(exact);
  } else {
    kept.assign(text);
  }
}

}  // namespace

void BestPhrases::reset(std::size_t capacity) {
  capacity_ = std::max<std::size_t>(capacity, 1);
  heap_.clear();
  if (slots_.size() > capacity_) slots_.resize(capacity_);
}

void BestPhrases::offer(const PhraseRank& rank, std::string_view text) {
  const auto heapOrder = [this](std::uint32_t a, std::uint32_t b) { return before(a, b); };
  if (!full()) {
    const auto slot = static_cast<std::uint32_t>(heap_.size());
    if (slots_.size() <= slot) slots_.emplace_back();
    slots_[slot].rank = rank;
    assignExactly(slots_[slot].text, text);
    heap_.push_back(slot);
    std::push_heap(heap_.begin(), heap_.end(), heapOrder);
    return;
  }
  const RankedPhrase& last = worst();
  if (!comesBefore(order_, rank, text, last.rank, last.text)) return;
  std::pop_heap(heap_.begin(), heap_.end(), heapOrder);
  RankedPhrase& slot = slots_[heap_.back()];
  slot.rank = rank;
  assignExactly(slot.text, text);
  std::push_heap(heap_.begin(), heap_.end(), heapOrder);
}

void BestPhrases::sort() {
  std::sort(heap_.begin(), heap_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
}

}  // namespace digilex::words
