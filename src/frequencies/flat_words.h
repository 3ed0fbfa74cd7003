#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace digilex::words {

// Texts one after another in one block, each once, found by open addressing over their hashes:
// no allocation a text. The block, the texts' offsets and the lookup's slots are three arrays,
// kept in a file as they are and looked up where they lie (see FlatWordsView).
class FlatWordsView {
 public:
  FlatWordsView() = default;

  // The texts of `text` at `offsets` (text i from offsets[i] to offsets[i + 1]) with the lookup
  // `slots` (a text's index + 1 in the low 32 bits, 0: free, and its hash's high 32 bits in the
  // high ones, so that a probe compares a text only when they agree): none when the offsets do not
  // start at 0, go back, or end elsewhere than at the end of the text, or the slots are not a power
  // of two, at least 16 and at most half taken, holding each index once (or none at all, for no
  // text). (Slots that hold each index once but not where its hash leads only fail to find a text:
  // no lookup leads outside the texts.) The arrays stay where they are while the view is used.
  static std::optional<FlatWordsView> of(std::string_view text,
                                         std::span<const std::uint32_t> offsets,
                                         std::span<const std::uint64_t> slots);

  std::optional<std::uint32_t> find(std::string_view text) const;
  std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return text_.substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }
  std::string_view text() const { return text_; }
  std::span<const std::uint32_t> offsets() const { return offsets_; }
  std::span<const std::uint64_t> slots() const { return slots_; }

  static std::uint64_t hashOf(std::string_view text);

 private:
  friend class FlatWords;
  FlatWordsView(std::string_view text, std::span<const std::uint32_t> offsets,
                std::span<const std::uint64_t> slots)
      : text_(text), offsets_(offsets), slots_(slots) {}
  // The slot of `text` of hash `hash`, or the free slot where it belongs.
  std::size_t slotFor(std::string_view text, std::uint64_t hash) const;

  std::string_view text_;
  std::span<const std::uint32_t> offsets_;
  std::span<const std::uint64_t> slots_;
};

// The texts of a FlatWordsView held, as they are added.
class FlatWords {
 public:
  FlatWords() = default;

  // The index of `text`, added when it is new.
  std::uint32_t add(std::string_view text);
  std::optional<std::uint32_t> find(std::string_view text) const { return view().find(text); }
  std::size_t size() const { return offsets_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]);
  }
  std::size_t bytesHeld() const {
    return text_.capacity() + offsets_.capacity() * 4 + slots_.capacity() * 8;
  }
  // The view of the texts, valid while they are held and no text is added (a move keeps it).
  FlatWordsView view() const;

 private:
  void grow();

  std::vector<char> text_;  // (not a string, whose short texts a move would not keep in place)
  std::vector<std::uint32_t> offsets_{0};
  std::vector<std::uint64_t> slots_;
};

}  // namespace digilex::words
