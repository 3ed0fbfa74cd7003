/*
 * Ranks numbers while holding at most top_ of them. Under the mutex, offer keeps the entries in a
 * heap with the worst at the front, and kept_ mirrors the heap by number so that a repeat is
 * noticed. lines sorts what was kept and empties both, so it belongs after the last offer.
 */
#include "modes/number_ranking.h"

#include <algorithm>
#include <tuple>

#include "modes/score_text.h"

namespace digilex::words {

bool NumberRanking::before(const Entry& a, const Entry& b) const {
  const int ranks = compareRanks(order_, a.rank, b.rank);
  if (ranks != 0) return ranks < 0;
  if (a.phrase != b.phrase) return a.phrase < b.phrase;
  return std::tie(a.turn, a.line) < std::tie(b.turn, b.line);
}

void NumberRanking::offer(std::string_view number, std::string_view phrase, const PhraseRank& rank,
                          std::size_t turn, std::size_t line) {
  // The heap functions put the entry that sorts last at the front; before() sorts better entries
  // first, so the front is the worst.
  const auto heapOrder = [this](const Entry& a, const Entry& b) { return before(a, b); };
  Entry entry{rank, std::string(phrase), std::string(number), turn, line};
  std::lock_guard lock(mutex_);
  if (const auto same = kept_.find(entry.number); same != kept_.end()) {
    // The same number again: it ranks the same, so the one that came first stays, the only
    // one kept (a later copy would never enter where the first did not).
    if (std::pair(turn, line) >= same->second) return;
    same->second = {turn, line};
    const auto kept = std::find_if(heap_.begin(), heap_.end(),
                                   [&](const Entry& other) { return other.number == number; });
    *kept = std::move(entry);
    // The earlier place changed the entry's sort key where it stood, so the heap order is
    // restored.
    std::make_heap(heap_.begin(), heap_.end(), heapOrder);
    return;
  }
  if (heap_.size() == top_) {
    if (!before(entry, heap_.front())) return;
    std::pop_heap(heap_.begin(), heap_.end(), heapOrder);
    // Has to precede the assignment below, which overwrites the number used as the key.
    kept_.erase(heap_.back().number);
    heap_.back() = std::move(entry);
  } else {
    heap_.push_back(std::move(entry));
  }
  // Read from the back before push_heap, which may move the new entry.
  kept_.emplace(heap_.back().number, std::pair(turn, line));
  std::push_heap(heap_.begin(), heap_.end(), heapOrder);
}

std::string NumberRanking::lines(bool scores) {
  std::lock_guard lock(mutex_);
  std::sort(heap_.begin(), heap_.end(),
            [this](const Entry& a, const Entry& b) { return before(a, b); });
  std::string text;
  for (const Entry& entry : heap_) {
    text += entry.number;
    text += ": ";
    text += entry.phrase;
    if (scores) {
      text += '\t';
      text += scoreText(entry.rank.score);
    }
    text += '\n';
  }
  heap_.clear();
  kept_.clear();
  return text;
}

}  // namespace digilex::words
