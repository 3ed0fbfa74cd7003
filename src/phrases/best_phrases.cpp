/*
 * Keeps the best phrases as a heap of slot numbers, so that reordering moves integers and not
 * texts. While filling, each offer takes the next slot; once full, a better phrase overwrites the
 * slot of the worst. A reset empties the heap but leaves the slots for reuse.
 */
#include "phrases/best_phrases.h"

#include <algorithm>

namespace digilex::words {

void BestPhrases::reset(std::size_t capacity) {
  capacity_ = std::max<std::size_t>(capacity, 1);
  heap_.clear();
  if (slots_.size() > capacity_) slots_.resize(capacity_);
}

void BestPhrases::offer(const PhraseRank& rank, std::string_view text) {
  // With "comes before" as less-than, the heap's greatest element, its front, is the worst phrase.
  const auto heapOrder = [this](std::uint32_t a, std::uint32_t b) { return before(a, b); };
  if (!full()) {
    const auto slot = static_cast<std::uint32_t>(heap_.size());
    if (slots_.size() <= slot) slots_.emplace_back();
    slots_[slot].rank = rank;
    slots_[slot].text.assign(text);
    heap_.push_back(slot);
    std::push_heap(heap_.begin(), heap_.end(), heapOrder);
    return;
  }
  const RankedPhrase& last = worst();
  if (!comesBefore(order_, rank, text, last.rank, last.text)) return;
  std::pop_heap(heap_.begin(), heap_.end(), heapOrder);
  RankedPhrase& slot = slots_[heap_.back()];
  slot.rank = rank;
  slot.text.assign(text);
  std::push_heap(heap_.begin(), heap_.end(), heapOrder);
}

void BestPhrases::sort() {
  std::sort(heap_.begin(), heap_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
}

}  // namespace digilex::words
