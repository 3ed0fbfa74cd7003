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
  // The words that can be spelled, each with where its next digit is read (in bytes of its
  // text): the digits are read again a level at a time rather than kept, which would take as
  // much memory as the texts.
  std::vector<Entry> entries;
  std::string digits;
  std::size_t spelled = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (speller.spell(words_[i], digits) && digits.size() <= kMaxPhraseDigits) ++spelled;
  }
  entries.reserve(spelled);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (speller.spell(words_[i], digits) && digits.size() <= kMaxPhraseDigits) {
      entries.push_back({static_cast<std::uint32_t>(i), 0});
    }
  }
  order_.reserve(entries.size());
  const std::size_t guess = entries.size() * 3 + 1;
  packed_.reserve(guess);
  wordsBegin_.reserve(guess + 1);
  buildLevels(entries, speller);
  wordsBegin_.push_back(static_cast<std::uint32_t>(order_.size()));
}

std::uint8_t DigitIndex::nextBucket(Entry& entry, const WordSpeller& speller) const {
  const std::string_view text = words_[entry.word];
  while (entry.at < text.size()) {
    std::size_t at = entry.at;
    const int digit = speller.digitAt(text, at);
    entry.at = static_cast<std::uint32_t>(at);
    if (digit >= 0) return static_cast<std::uint8_t>(digit + 1);
  }
  return 0;
}

void DigitIndex::buildLevels(std::vector<Entry>& entries, const WordSpeller& speller) {
  // The trie is made breadth first, a level at a time, as a radix sort of the words by their
  // digits: each node holds a stretch of the entries, its own words first (their digits end
  // there, and they are done), then those of its children, split off by the next digit, in
  // place. A level's nodes are its stretches from left to right, each begun by a mark, so that
  // no queue of them is kept; the children are numbered in that order, which is breadth first.
  // Each node's own words are put in list order as the node is made.
  const auto size = static_cast<std::uint32_t>(entries.size());
  std::vector<std::uint8_t> buckets(size);
  std::vector<bool> begins(size, false);
  std::size_t queued = 1;
  if (size == 0) makeNode(entries, buckets, begins, Stretch{0, 0}, queued);
  if (size != 0) begins[0] = true;
  for (bool any = size != 0; any;) {
    any = false;
    // The level's digits first, in one pass over the entries, their texts fetched ahead: the
    // entries are in no order of the list.
    constexpr std::uint32_t kAhead = 16;
    for (std::uint32_t at = 0; at < size; ++at) {
      if (at + 2 * kAhead < size) words_.prefetchOffset(entries[at + 2 * kAhead].word);
      if (at + kAhead < size && entries[at + kAhead].at != kDone) {
        words_.prefetchText(entries[at + kAhead].word, entries[at + kAhead].at);
      }
      if (entries[at].at != kDone) buckets[at] = nextBucket(entries[at], speller);
    }
    for (std::uint32_t at = 0; at < size;) {
      if (entries[at].at == kDone) {
        ++at;
        continue;
      }
      std::uint32_t end = at + 1;
      while (end < size && !begins[end] && entries[end].at != kDone) ++end;
      makeNode(entries, buckets, begins, Stretch{at, end}, queued);
      any = true;
      at = end;
    }
  }
}

void DigitIndex::makeNode(std::vector<Entry>& entries, std::vector<std::uint8_t>& buckets,
                          std::vector<bool>& begins, Stretch here, std::size_t& queued) {
  std::array<std::uint32_t, 11> counts{};
  for (std::uint32_t at = here.begin; at < here.end; ++at) ++counts[buckets[at]];
  Packed packed;
  packed.firstChild = static_cast<Node>(queued);
  packed.hasWords = counts[0] != 0 ? 1 : 0;
  if (here.end - here.begin > 1) splitByBucket(entries, buckets, here, counts);
  wordsBegin_.push_back(static_cast<std::uint32_t>(order_.size()));
  const std::uint32_t ownEnd = here.begin + counts[0];
  for (std::uint32_t at = here.begin; at < ownEnd; ++at) {
    order_.push_back(entries[at].word);
    entries[at].at = kDone;
  }
  std::sort(order_.end() - counts[0], order_.end());
  std::uint32_t childStart = ownEnd;
  for (std::size_t digit = 0; digit < 10; ++digit) {
    const std::uint32_t count = counts[digit + 1];
    if (count == 0) continue;
    packed.children = static_cast<std::uint16_t>(packed.children | (1u << digit));
    begins[childStart] = true;
    childStart += count;
    ++queued;
  }
  packed_.push_back(packed);
}

void DigitIndex::splitByBucket(std::vector<Entry>& entries, std::vector<std::uint8_t>& buckets,
                               Stretch here, const std::array<std::uint32_t, 11>& counts) {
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
      Entry entry = entries[next[b]];
      std::uint8_t bucket = buckets[next[b]];
      while (bucket != b) {
        const std::uint32_t to = next[bucket]++;
        std::swap(entry, entries[to]);
        std::swap(bucket, buckets[to]);
      }
      entries[next[b]] = entry;
      buckets[next[b]] = bucket;
      ++next[b];
    }
  }
}

}  // namespace digilex::words
