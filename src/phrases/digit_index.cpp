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

namespace {

// The key of the digits of `word` from its digit `from` on (see DigitIndex::kKeyDigits), and in
// `count`, when `countAll`, how many digits it has; false when a letter is on no key.
template <typename Key, std::size_t kKeyDigits>
bool keyOf(std::string_view word, std::size_t from, const WordSpeller& speller, bool countAll,
           Key& key, std::size_t& count) {
  key = 0;
  count = 0;
  for (std::size_t at = 0; at < word.size();) {
    const int digit = speller.digitAt(word, at);
    if (digit == WordSpeller::kOnNoKey) return false;
    if (digit < 0) continue;
    if (count >= from && count < from + kKeyDigits) {
      key |= static_cast<Key>(digit + 1) << (4 * (kKeyDigits - 1 - (count - from)));
    } else if (count >= from + kKeyDigits && !countAll) {
      break;
    }
    ++count;
  }
  return true;
}

bool bitAt(const std::vector<std::uint64_t>& bits, std::size_t i) {
  return ((bits[i / 64] >> (i % 64)) & 1) != 0;
}

void setBit(std::vector<std::uint64_t>& bits, std::size_t i) {
  bits[i / 64] |= std::uint64_t{1} << (i % 64);
}

// Clears bits `begin` to `end`.
void clearBits(std::vector<std::uint64_t>& bits, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) bits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
}

// The first i from `from` on, below `size`, at which `word(i / 64)` has bit i % 64; else `size`.
template <typename Word>
std::size_t nextSet(std::size_t from, std::size_t size, Word word) {
  if (from >= size) return size;
  std::size_t w = from / 64;
  std::uint64_t bits = word(w) & (~std::uint64_t{0} << (from % 64));
  const std::size_t words = (size + 63) / 64;
  while (bits == 0) {
    if (++w == words) return size;
    bits = word(w);
  }
  return std::min(size, w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

}  // namespace

DigitIndex::DigitIndex(PhraseWords words, const Keymap& keymap)
    : DigitIndex(std::move(words), keymap, {}) {}

DigitIndex::DigitIndex(PhraseWords words, const Keymap& keymap,
                       const std::function<void(const PhraseWords&)>& whileMade)
    : words_(std::move(words)), keymap_(keymap) {
  words_.freeLookup();
  if (whileMade) whileMade(words_);
  const WordSpeller speller(keymap_);
  // The words that can be spelled, each with the key of its first digits, in one pass; the
  // digits further on are read again when a level needs them rather than kept, which would
  // take as much memory as the texts.
  std::vector<Key> keys;
  order_.reserve(words_.size());
  keys.reserve(words_.size());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    Key key = 0;
    std::size_t count = 0;
    if (keyOf<Key, kKeyDigits>(words_[i], 0, speller, true, key, count) && count != 0 &&
        count <= kMaxPhraseDigits) {
      order_.push_back(static_cast<std::uint32_t>(i));
      keys.push_back(key);
    }
  }
  const std::size_t spelled = order_.size();
  const std::size_t bitWords = spelled / 64 + 1;
  Entries entries{order_, std::move(keys), std::vector<std::uint64_t>(bitWords, 0),
                  std::vector<std::uint64_t>(bitWords, 0)};
  for (std::size_t i = 0; i < spelled; ++i) setBit(entries.active, i);
  const std::size_t guess = spelled * 3 + 1;
  packed_.reserve(guess);
  blocks_.reserve(guess / kBlock + 1);
  wordStretches_.reserve(spelled);
  buildLevels(entries, speller);
  fillDirect();
}

void DigitIndex::fillDirect() {
  // Each short path from its parent's, one digit on.
  for (std::size_t length = 1, paths = 10; length <= kDirectDigits; ++length, paths *= 10) {
    for (std::size_t code = 0; code < paths; ++code) {
      const Node parent = length == 1 ? kRoot : directNodes_[kDirectStart[length - 1] + code / 10];
      if (length != 1 && parent == kNone) continue;
      const Node node = child(parent, static_cast<int>(code % 10));
      directNodes_[kDirectStart[length] + code] = node;
      directWords_[kDirectStart[length] + code] = node != kNone && hasWords(node);
    }
  }
}

void DigitIndex::renewKeys(Entries& entries, std::size_t from, const WordSpeller& speller) const {
  // The entries are in no order of the list: their texts are fetched ahead.
  constexpr std::size_t kAhead = 16;
  const std::size_t size = entries.words.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (i + 2 * kAhead < size) words_.prefetchOffset(entries.words[i + 2 * kAhead]);
    if (i + kAhead < size && bitAt(entries.active, i + kAhead)) {
      words_.prefetchText(entries.words[i + kAhead], 0);
    }
    if (!bitAt(entries.active, i)) continue;
    std::size_t count = 0;
    keyOf<Key, kKeyDigits>(words_[entries.words[i]], from, speller, false, entries.keys[i], count);
  }
}

void DigitIndex::buildLevels(Entries& entries, const WordSpeller& speller) {
  // The trie is made breadth first, a level at a time, as a radix sort of the words by their
  // digits: each node holds a stretch of the entries, its own words first (their digits end
  // there, and they are done: they stay where they are, in list order, as the node's words),
  // then those of its children, split off by the next digit, in place. A level's nodes are its
  // stretches of entries still on their way, from left to right, each begun by a mark, so that
  // no queue of them is kept and a level passes over its own entries only (and over a bit of
  // every entry); the children are numbered in that order, which is breadth first.
  const std::size_t size = entries.words.size();
  std::size_t queued = 1;
  if (size == 0) {
    makeNode(entries, Stretch{0, 0}, 0, queued);
    return;
  }
  setBit(entries.begins, 0);
  const auto active = [&](std::size_t w) { return entries.active[w]; };
  const auto ending = [&](std::size_t w) { return entries.begins[w] | ~entries.active[w]; };
  for (std::size_t depth = 0;; ++depth) {
    std::size_t at = nextSet(0, size, active);
    if (at == size) break;
    if (depth != 0 && depth % kKeyDigits == 0) renewKeys(entries, depth, speller);
    const auto shift = static_cast<unsigned>(4 * (kKeyDigits - 1 - depth % kKeyDigits));
    while (at < size) {
      const std::size_t end = nextSet(at + 1, size, ending);
      makeNode(entries, Stretch{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end)},
               shift, queued);
      at = nextSet(end, size, active);
    }
  }
}

void DigitIndex::makeNode(Entries& entries, Stretch here, unsigned shift, std::size_t& queued) {
  const std::size_t node = packed_.size();
  const auto wordNodes = static_cast<std::uint32_t>(wordStretches_.size());
  if (node % kBlock == 0) {
    blocks_.push_back(Block{static_cast<std::uint32_t>(queued), wordNodes});
  }
  const Block& block = blocks_.back();
  Packed packed = (static_cast<Packed>(queued - block.firstChild) << kChildrenShift) |
                  ((wordNodes - block.wordNodes) << kWordNodesShift);
  if (here.end - here.begin == 1) {
    // Most nodes of a big list are on the way of one word alone: it ends here or goes on.
    const auto bucket = static_cast<std::uint32_t>((entries.keys[here.begin] >> shift) & 15);
    if (bucket == 0) {
      packed |= kHasWords;
      clearBits(entries.active, here.begin, here.end);
      wordStretches_.push_back(here);
    } else {
      packed |= 1u << (bucket - 1);
      setBit(entries.begins, here.begin);
      ++queued;
    }
    packed_.push_back(packed);
    return;
  }
  std::array<std::uint32_t, 11> counts{};
  for (std::uint32_t at = here.begin; at < here.end; ++at) {
    ++counts[(entries.keys[at] >> shift) & 15];
  }
  if (here.end - here.begin > 1) splitByBucket(entries, here, shift, counts);
  const std::uint32_t ownEnd = here.begin + counts[0];
  if (counts[0] != 0) {
    packed |= kHasWords;
    clearBits(entries.active, here.begin, ownEnd);
    std::sort(entries.words.begin() + here.begin, entries.words.begin() + ownEnd);
    wordStretches_.push_back(Stretch{here.begin, ownEnd});
  }
  std::uint32_t childStart = ownEnd;
  for (std::size_t digit = 0; digit < 10; ++digit) {
    const std::uint32_t count = counts[digit + 1];
    if (count == 0) continue;
    packed |= 1u << digit;
    setBit(entries.begins, childStart);
    childStart += count;
    ++queued;
  }
  packed_.push_back(packed);
}

void DigitIndex::splitByBucket(Entries& entries, Stretch here, unsigned shift,
                               const std::array<std::uint32_t, 11>& counts) {
  // In place, a cycle at a time (the order within a bucket is lost: the own words are put back
  // in list order, the others are split again).
  std::array<std::uint32_t, 11> next{};
  std::array<std::uint32_t, 11> end{};
  std::uint32_t start = here.begin;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    next[b] = start;
    start += counts[b];
    end[b] = start;
  }
  const auto bucketOf = [shift](Key key) {
    return static_cast<std::uint32_t>((key >> shift) & 15);
  };
  for (std::size_t b = 0; b < counts.size(); ++b) {
    while (next[b] < end[b]) {
      std::uint32_t word = entries.words[next[b]];
      Key key = entries.keys[next[b]];
      for (std::uint32_t bucket = bucketOf(key); bucket != b; bucket = bucketOf(key)) {
        const std::uint32_t to = next[bucket]++;
        std::swap(word, entries.words[to]);
        std::swap(key, entries.keys[to]);
      }
      entries.words[next[b]] = word;
      entries.keys[next[b]] = key;
      ++next[b];
    }
  }
}

}  // namespace digilex::words
