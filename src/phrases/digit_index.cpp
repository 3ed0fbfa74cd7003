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
  // The words that can be spelled: the digits are read again a level at a time rather than
  // kept, which would take as much memory as the texts.
  std::string digits;
  std::size_t spelled = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (speller.spell(words_[i], digits) && digits.size() <= kMaxPhraseDigits) ++spelled;
  }
  order_.reserve(spelled);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (speller.spell(words_[i], digits) && digits.size() <= kMaxPhraseDigits) {
      order_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  Entries entries{order_, std::vector<std::uint32_t>(spelled, 0),
                  std::vector<std::uint8_t>(spelled), std::vector<bool>(spelled, false)};
  const std::size_t guess = spelled * 3 + 1;
  packed_.reserve(guess);
  wordNodesBefore_.reserve(guess / kBlock + 1);
  wordStretches_.reserve(spelled);
  buildLevels(entries, speller);
}

std::uint8_t DigitIndex::nextBucket(Entries& entries, std::uint32_t i,
                                    const WordSpeller& speller) const {
  const std::string_view text = words_[entries.words[i]];
  std::uint32_t& next = entries.at[i];
  while (next < text.size()) {
    std::size_t at = next;
    const int digit = speller.digitAt(text, at);
    next = static_cast<std::uint32_t>(at);
    if (digit >= 0) return static_cast<std::uint8_t>(digit + 1);
  }
  return 0;
}

void DigitIndex::buildLevels(Entries& entries, const WordSpeller& speller) {
  // The trie is made breadth first, a level at a time, as a radix sort of the words by their
  // digits: each node holds a stretch of the entries, its own words first (their digits end
  // there, and they are done: they stay where they are, in list order, as the node's words),
  // then those of its children, split off by the next digit, in place. A level's nodes are its
  // stretches from left to right, each begun by a mark, so that no queue of them is kept; the
  // children are numbered in that order, which is breadth first.
  const auto size = static_cast<std::uint32_t>(entries.words.size());
  std::size_t queued = 1;
  if (size == 0) makeNode(entries, Stretch{0, 0}, queued);
  if (size != 0) entries.begins[0] = true;
  for (bool any = size != 0; any;) {
    any = false;
    // The level's digits first, in one pass over the entries, their texts fetched ahead: the
    // entries are in no order of the list.
    constexpr std::uint32_t kAhead = 16;
    for (std::uint32_t at = 0; at < size; ++at) {
      if (at + 2 * kAhead < size) words_.prefetchOffset(entries.words[at + 2 * kAhead]);
      if (at + kAhead < size && entries.at[at + kAhead] != kDone) {
        words_.prefetchText(entries.words[at + kAhead], entries.at[at + kAhead]);
      }
      if (entries.at[at] != kDone) entries.buckets[at] = nextBucket(entries, at, speller);
    }
    for (std::uint32_t at = 0; at < size;) {
      if (entries.at[at] == kDone) {
        ++at;
        continue;
      }
      std::uint32_t end = at + 1;
      while (end < size && !entries.begins[end] && entries.at[end] != kDone) ++end;
      makeNode(entries, Stretch{at, end}, queued);
      any = true;
      at = end;
    }
  }
}

void DigitIndex::makeNode(Entries& entries, Stretch here, std::size_t& queued) {
  std::array<std::uint32_t, 11> counts{};
  for (std::uint32_t at = here.begin; at < here.end; ++at) ++counts[entries.buckets[at]];
  const std::size_t node = packed_.size();
  const auto wordNodes = static_cast<std::uint32_t>(wordStretches_.size());
  if (node % kBlock == 0) wordNodesBefore_.push_back(wordNodes);
  Packed packed;
  packed.firstChild = static_cast<Node>(queued);
  packed.wordNodesBefore = static_cast<std::uint16_t>(wordNodes - wordNodesBefore_.back());
  if (here.end - here.begin > 1) splitByBucket(entries, here, counts);
  const std::uint32_t ownEnd = here.begin + counts[0];
  if (counts[0] != 0) {
    packed.children = kHasWords;
    for (std::uint32_t at = here.begin; at < ownEnd; ++at) entries.at[at] = kDone;
    std::sort(entries.words.begin() + here.begin, entries.words.begin() + ownEnd);
    wordStretches_.push_back(Stretch{here.begin, ownEnd});
  }
  std::uint32_t childStart = ownEnd;
  for (std::size_t digit = 0; digit < 10; ++digit) {
    const std::uint32_t count = counts[digit + 1];
    if (count == 0) continue;
    packed.children = static_cast<std::uint16_t>(packed.children | (1u << digit));
    entries.begins[childStart] = true;
    childStart += count;
    ++queued;
  }
  packed_.push_back(packed);
}

void DigitIndex::splitByBucket(Entries& entries, Stretch here,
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
  for (std::size_t b = 0; b < counts.size(); ++b) {
    while (next[b] < end[b]) {
      std::uint32_t word = entries.words[next[b]];
      std::uint32_t at = entries.at[next[b]];
      std::uint8_t bucket = entries.buckets[next[b]];
      while (bucket != b) {
        const std::uint32_t to = next[bucket]++;
        std::swap(word, entries.words[to]);
        std::swap(at, entries.at[to]);
        std::swap(bucket, entries.buckets[to]);
      }
      entries.words[next[b]] = word;
      entries.at[next[b]] = at;
      entries.buckets[next[b]] = bucket;
      ++next[b];
    }
  }
}

}  // namespace digilex::words
