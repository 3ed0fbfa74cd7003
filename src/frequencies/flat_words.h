#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digilex::words {

// Texts one after another in one block, each once, found by open addressing over their hashes:
// no allocation a text, and a form that is kept and read back as it is (its texts and their
// offsets), the lookup made anew from them.
class FlatWords {
 public:
  FlatWords() = default;

  // The index of `text`, added when it is new.
  std::uint32_t add(std::string_view text);
  std::optional<std::uint32_t> find(std::string_view text) const;

  std::size_t size() const { return offsets_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

  // The texts one after another, and where each begins (and the last ends: size() + 1 offsets).
  const std::string& text() const { return text_; }
  const std::vector<std::uint32_t>& offsets() const { return offsets_; }
  // The texts of `text` at `offsets` (as text() and offsets() give them): none when the offsets
  // do not start at 0, go back, or end elsewhere than at the end of the text, or a text is
  // there twice.
  static std::optional<FlatWords> of(std::string text, std::vector<std::uint32_t> offsets);

 private:
  static std::uint64_t hashOf(std::string_view text);
  // The index of `text` of hash `hash`, or the free slot where it belongs.
  std::size_t slotFor(std::string_view text, std::uint64_t hash) const;
  void grow();

  std::string text_;
  std::vector<std::uint32_t> offsets_{0};
  // A text's index + 1 (0: free), a power of two of them, at most half taken.
  std::vector<std::uint32_t> slots_;
};

}  // namespace digilex::words
