/*
 * Looks texts up by hash in a table of slots, each packing half of the hash with the text's index
 * plus one. FlatWords::add makes room first, probes through a view, then appends the text and
 * fills the slot found, while FlatWordsView::of checks given arrays before the same probe runs on
 * them. The probe relies on a power of two of slots, with a free one among them.
 */
#include "frequencies/flat_words.h"

#include <cstring>
#include <utility>

namespace digilex::words {

namespace {

constexpr std::size_t kFewestSlots = 16;
constexpr std::uint64_t kTag = 0xFFFFFFFF00000000u;
constexpr std::uint64_t kIndex = 0xFFFFFFFFu;

}  // namespace

// Slots kept in a file were placed by this hash, so after a change here lookups in them would miss
// their texts.
std::uint64_t FlatWordsView::hashOf(std::string_view text) {
  // Eight bytes at a time, each mixed by a multiplication and a shift.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = text.size() * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  std::uint64_t rest = 0;
  if (at < text.size()) std::memcpy(&rest, text.data() + at, text.size() - at);
  hash = (hash ^ rest) * kMultiplier;
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  return hash ^ (hash >> 32);
}

std::size_t FlatWordsView::slotFor(std::string_view text, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & kTag;
  // The probe wraps round the end: with 16 slots, a hash whose low bits give 14 tries 14, 15, then
  // 0. Only a free slot or the text itself stops it.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t taken = slots_[slot];
    if (taken == 0) return slot;
    if ((taken & kTag) == tag && (*this)[(taken & kIndex) - 1] == text) return slot;
  }
}

std::optional<std::uint32_t> FlatWordsView::find(std::string_view text) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint64_t taken = slots_[slotFor(text, hashOf(text))];
  if (taken == 0) return std::nullopt;
  return static_cast<std::uint32_t>((taken & kIndex) - 1);
}

std::optional<FlatWordsView> FlatWordsView::of(std::string_view text,
                                               std::span<const std::uint32_t> offsets,
                                               std::span<const std::uint64_t> slots) {
  if (offsets.empty() || offsets.front() != 0 || offsets.back() != text.size()) return std::nullopt;
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    if (offsets[i] < offsets[i - 1]) return std::nullopt;
  }
  const std::size_t size = offsets.size() - 1;
  if (size == 0 && slots.empty()) return FlatWordsView(text, offsets, slots);  // none added
  if (slots.size() < kFewestSlots || (slots.size() & (slots.size() - 1)) != 0 ||
      size * 2 > slots.size()) {
    return std::nullopt;
  }
  std::vector<bool> held(size, false);
  std::size_t taken = 0;
  for (const std::uint64_t slot : slots) {
    if (slot == 0) continue;
    const std::uint64_t index = slot & kIndex;
    if (index == 0 || index > size || held[index - 1]) return std::nullopt;
    held[index - 1] = true;
    ++taken;
  }
  // No index repeats, so a count equal to the size proves that each text has its slot.
  if (taken != size) return std::nullopt;
  return FlatWordsView(text, offsets, slots);
}

FlatWordsView FlatWords::view() const {
  return FlatWordsView(std::string_view(text_.data(), text_.size()), offsets_, slots_);
}

void FlatWords::grow() {
  std::vector<std::uint64_t> slots(slots_.empty() ? kFewestSlots : slots_.size() * 2, 0);
  slots_.swap(slots);
  const std::size_t mask = slots_.size() - 1;
  // The old slots hold only the high half of each hash, so it is worked out again from the text.
  // The texts are distinct, so none needs comparing.
  for (std::uint32_t index = 0; index < size(); ++index) {
    const std::uint64_t hash = FlatWordsView::hashOf((*this)[index]);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = (hash & kTag) | (index + 1);
  }
}

std::uint32_t FlatWords::add(std::string_view text) {
  // Growing comes before the probe because it moves the slots: the first text makes 16 of them, a
  // ninth (18 > 16) makes 32.
  if ((size() + 1) * 2 > slots_.size()) grow();
  const std::uint64_t hash = FlatWordsView::hashOf(text);
  const std::size_t slot = view().slotFor(text, hash);
  if (slots_[slot] != 0) return static_cast<std::uint32_t>((slots_[slot] & kIndex) - 1);
  // Taken before the new offset is pushed, which raises size().
  const auto index = static_cast<std::uint32_t>(size());
  text_.insert(text_.end(), text.begin(), text.end());
  offsets_.push_back(static_cast<std::uint32_t>(text_.size()));
  slots_[slot] = (hash & kTag) | (index + 1);
  return index;
}

}  // namespace digilex::words
