/*
 * Builds the tables from which the ranked search reads its scores. Adding a word looks its three
 * values up in a hash table, so that words with equal values share one row, and adding a pair
 * files its score under a key made of both word indices. Once words and pairs are in, finish()
 * renumbers the rows with their bounds, gives the words that pairs touch rows that fit them, and
 * drops the hash table.
 */
#include "phrases/phrase_scores.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace digilex::words {

namespace {

template <typename Row>
std::array<std::int64_t, 6> bitsOf(const Row& row) {
  return {row.first.units(), row.lower.units(), row.backoff.units(),
          row.best.units(),  row.worst.units(), row.followed ? 1 : 0};
}

// FNV-1a over the row's values, 32 bits at a time.
template <typename Row>
std::size_t hashOf(const Row& row) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::int64_t value : bitsOf(row)) {
    const auto bits = static_cast<std::uint64_t>(value);
    hash = (hash ^ (bits & 0xffffffffu)) * 1099511628211ull;
    hash = (hash ^ (bits >> 32)) * 1099511628211ull;
  }
  // The slot is cut from the low bits by a mask, so the high half is folded into them.
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace

void PhraseScores::growLookup() {
  std::vector<std::uint32_t> grown(std::max<std::size_t>(64, lookup_.size() * 2), 0);
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t number = 0; number < rows_.size(); ++number) {
    // The rows are distinct already, so a free slot is enough and nothing is compared.
    std::size_t slot = hashOf(rows_[number]) & mask;
    while (grown[slot] != 0) slot = (slot + 1) & mask;
    grown[slot] = number + 1;
  }
  lookup_ = std::move(grown);
}

std::uint32_t PhraseScores::numberOf(const Row& row) {
  // Keeps the table at most half full, so that a probe meets a free slot: 64 slots take 32 rows,
  // and the next call doubles them.
  if (lookup_.size() < 2 * (rows_.size() + 1)) growLookup();
  const std::size_t mask = lookup_.size() - 1;
  const auto bits = bitsOf(row);
  std::size_t slot = hashOf(row) & mask;
  for (; lookup_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t number = lookup_[slot] - 1;
    if (bitsOf(rows_[number]) == bits) return number;
  }
  const auto number = static_cast<std::uint32_t>(rows_.size());
  rows_.push_back(row);
  lookup_[slot] = number + 1;
  return number;
}

bool PairScores::emplace(std::uint64_t key, Score score) {
  if (key == kFree) throw std::invalid_argument("the key of every bit set is no pair's");
  // 16 slots hold 12 pairs; a 13th (13 * 4 > 16 * 3) doubles them first, so that a free slot is
  // left to end the probe below.
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  for (std::size_t at = slotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
    value_type& slot = slots_[at];
    if (slot.first == key) return false;
    if (slot.first == kFree) {
      slot = {key, score};
      ++size_;
      return true;
    }
  }
}

void PairScores::grow() {
  std::vector<value_type> old(slots_.empty() ? 16 : slots_.size() * 2, value_type{kFree, Score()});
  old.swap(slots_);
  // slotOf keeps the top bits of a 64-bit product: 16 slots give a shift of 60, thus a slot from 0
  // to 15.
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
  for (const value_type& slot : old) {
    if (slot.first == kFree) continue;
    std::size_t at = slotOf(slot.first);
    while (slots_[at].first != kFree) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = slot;
  }
}

bool operator==(const PairScores& a, const PairScores& b) {
  if (a.size() != b.size()) return false;
  // Keys are unique on each side, so with equal sizes one direction is enough.
  for (const PairScores::value_type& pair : a) {
    const Score* there = b.scoreOf(pair.first);
    if (there == nullptr || *there != pair.second) return false;
  }
  return true;
}

void PhraseScores::addWord(Score first, Score lower, Score backoff) {
  rowOf_.push_back(numberOf(Row{first, lower, backoff, Score(), Score(), false}));
}

void PhraseScores::addPair(std::uint32_t previous, std::uint32_t word, Score value) {
  pairs_.emplace(pairKey(previous, word), value);
}

void PhraseScores::finish() {
  Score mostBackoff;
  Score leastBackoff;
  if (!rows_.empty()) {
    mostBackoff = rows_.front().backoff;
    leastBackoff = rows_.front().backoff;
    for (const Row& row : rows_) {
      mostBackoff = std::max(mostBackoff, row.backoff);
      leastBackoff = std::min(leastBackoff, row.backoff);
    }
  }
  // Every row first as a word's that no pair touches; the words the pairs touch then take rows
  // of their own (as many as the pairs' words at most).
  const auto alone = [&](Row row) {
    // With first -3, lower -4 and backoffs from -2 to -0.5, best is max(-3, -4.5) = -3 and worst
    // is min(-3, -6) = -6.
    row.best = std::max(row.first, mostBackoff + row.lower);
    row.worst = std::min(row.first, leastBackoff + row.lower);
    row.followed = false;
    return row;
  };
  std::vector<Row> rows;
  rows.swap(rows_);
  lookup_.clear();
  std::vector<std::uint32_t> renumbered(rows.size());
  for (std::uint32_t number = 0; number < rows.size(); ++number) {
    renumbered[number] = numberOf(alone(rows[number]));
  }
  for (std::uint32_t& number : rowOf_) number = renumbered[number];
  // Copies, since a row may be shared with words that no pair touches; numberOf lets equal ones
  // share again.
  std::unordered_map<std::uint32_t, Row> touched;
  for (const auto& [key, value] : pairs_) {
    const auto previous = static_cast<std::uint32_t>(key >> 32);
    const auto word = static_cast<std::uint32_t>(key & 0xffffffffu);
    // A pair may name an index outside the list; that side of it is skipped.
    if (previous < size())
      touched.try_emplace(previous, rowFor(previous)).first->second.followed = true;
    if (word < size()) {
      Row& row = touched.try_emplace(word, rowFor(word)).first->second;
      row.best = std::max(row.best, value);
      row.worst = std::min(row.worst, value);
    }
  }
  for (const auto& [word, row] : touched) rowOf_[word] = numberOf(row);
  // clear() would keep the memory; the swap gives it back.
  std::vector<std::uint32_t>().swap(lookup_);
  rows_.shrink_to_fit();
}

}  // namespace digilex::words
