#include "phrases/digit_index.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "text/code_page_437.h"
#include "text/letter_folding.h"

namespace digilex::words {

namespace {

// The digit of each ASCII character for the keymap, or kSkipped or kOnNoKey.
std::array<std::int8_t, 128> asciiDigits(const Keymap& keymap) {
  std::array<std::int8_t, 128> digits{};
  for (char32_t c = 0; c < digits.size(); ++c) {
    const std::optional<char32_t> letter = text::foldedLetter(c);
    digits[c] = letter ? static_cast<std::int8_t>(keymap.digitOf(*letter))
                       : static_cast<std::int8_t>(WordSpeller::kSkipped);
  }
  return digits;
}

// Appends the digits of `word` to `digits`; false when a letter is on no key.
}  // namespace

WordSpeller::WordSpeller(const Keymap& keymap) : keymap_(keymap), ascii_(asciiDigits(keymap)) {}

int WordSpeller::digitOfOther(std::string_view word, std::size_t& at) const {
  const std::optional<char32_t> c = text::nextUtf8(word, at);
  const std::optional<char32_t> letter = c ? text::foldedLetter(*c) : std::nullopt;
  return letter ? keymap_.digitOf(*letter) : kSkipped;
}

bool WordSpeller::spell(std::string_view word, std::string& digits) const {
  digits.clear();
  for (std::size_t at = 0; at < word.size();) {
    const int digit = digitAt(word, at);
    if (digit == kOnNoKey) return false;
    if (digit >= 0) digits += static_cast<char>('0' + digit);
  }
  return !digits.empty();
}

std::string phraseDigitsOf(std::string_view word, const Keymap& keymap) {
  std::string digits;
  if (!WordSpeller(keymap).spell(word, digits)) digits.clear();
  return digits;
}

void DigitIndex::throwOutOfRange(std::uint32_t value) const {
  throw std::out_of_range("the digit index of " + std::to_string(packed_.size()) + " nodes and " +
                          std::to_string(words_.size()) +
                          " words has no such node, digit or word (" + std::to_string(value) + ")");
}

DigitIndex::DigitIndex(PhraseWords words, const Keymap& keymap)
    : words_(std::move(words)), keymap_(keymap) {
  words_.freeLookup();
  const WordSpeller speller(keymap_);
  // The words that can be spelled, in list order, and their digits side by side.
  struct Entry {
    std::uint32_t digitsAt;
    std::uint32_t word;
    std::uint32_t length;
  };
  std::vector<Entry> entries;
  entries.reserve(words_.size());
  std::string allDigits;
  std::string digits;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (!speller.spell(words_[i], digits) || digits.size() > kMaxPhraseDigits) continue;
    entries.push_back({static_cast<std::uint32_t>(allDigits.size()), static_cast<std::uint32_t>(i),
                       static_cast<std::uint32_t>(digits.size())});
    allDigits += digits;
  }
  // The trie is made breadth first, as a radix sort of the words by their digits: each node
  // holds a stretch of the entries, its own words first (their digits end there), then those of
  // its children, split off by the next digit. The split is stable, so each node's words stay
  // in list order; the children are numbered as they are queued, which is breadth first.
  std::vector<Entry> spare(entries.size());
  struct Pending {
    std::uint32_t begin, end, depth;
  };
  std::vector<Pending> queue;
  const std::size_t guess = entries.size() * 3 + 1;
  queue.reserve(guess);
  packed_.reserve(guess);
  wordsBegin_.reserve(guess);
  wordsEnd_.reserve(guess);
  queue.push_back({0, static_cast<std::uint32_t>(entries.size()), 0});
  std::vector<std::uint8_t> buckets(entries.size());
  for (std::size_t node = 0; node < queue.size(); ++node) {
    const Pending here = queue[node];
    if (here.end - here.begin == 1) {
      // One word left under this node, as in most of the deep ones: no split.
      const Entry& entry = entries[here.begin];
      Packed packed;
      packed.firstChild = static_cast<Node>(queue.size());
      if (entry.length == here.depth) {
        packed.hasWords = 1;
      } else {
        const int digit = allDigits[entry.digitsAt + here.depth] - '0';
        packed.children = static_cast<std::uint16_t>(1u << digit);
        queue.push_back({here.begin, here.end, here.depth + 1});
      }
      packed_.push_back(packed);
      wordsBegin_.push_back(here.begin);
      wordsEnd_.push_back(here.begin + packed.hasWords);
      continue;
    }
    std::array<std::uint32_t, 11> counts{};
    for (std::uint32_t at = here.begin; at < here.end; ++at) {
      const Entry& entry = entries[at];
      const std::uint8_t bucket =
          entry.length == here.depth
              ? 0
              : static_cast<std::uint8_t>(allDigits[entry.digitsAt + here.depth] - '0' + 1);
      buckets[at] = bucket;
      ++counts[bucket];
    }
    Packed packed;
    packed.firstChild = static_cast<Node>(queue.size());
    packed.hasWords = counts[0] != 0 ? 1 : 0;
    if (counts[0] != here.end - here.begin) {
      std::array<std::uint32_t, 11> next{};
      std::uint32_t start = here.begin;
      for (std::size_t b = 0; b < counts.size(); ++b) {
        next[b] = start;
        start += counts[b];
      }
      for (std::uint32_t at = here.begin; at < here.end; ++at) {
        spare[next[buckets[at]]++] = entries[at];
      }
      std::copy(spare.begin() + here.begin, spare.begin() + here.end, entries.begin() + here.begin);
      std::uint32_t childStart = here.begin + counts[0];
      for (std::size_t digit = 0; digit < 10; ++digit) {
        const std::uint32_t count = counts[digit + 1];
        if (count == 0) continue;
        packed.children = static_cast<std::uint16_t>(packed.children | (1u << digit));
        queue.push_back({childStart, childStart + count, here.depth + 1});
        childStart += count;
      }
    }
    packed_.push_back(packed);
    wordsBegin_.push_back(here.begin);
    wordsEnd_.push_back(here.begin + counts[0]);
  }
  order_.resize(entries.size());
  for (std::size_t at = 0; at < entries.size(); ++at) order_[at] = entries[at].word;
}

}  // namespace digilex::words
