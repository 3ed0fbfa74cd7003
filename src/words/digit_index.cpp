#include "words/digit_index.h"

#include <optional>
#include <utility>

#include "screen/code_page_437.h"
#include "words/letter_folding.h"

namespace digilex::words {

namespace {

constexpr std::int8_t kSkipped = -2;  // not a letter
constexpr std::int8_t kOnNoKey = -1;  // a letter no key carries

// The digit of each ASCII character for the keymap, or kSkipped or kOnNoKey.
std::array<std::int8_t, 128> asciiDigits(const Keymap& keymap) {
  std::array<std::int8_t, 128> digits{};
  for (char32_t c = 0; c < digits.size(); ++c) {
    const std::optional<char32_t> letter = foldedLetter(c);
    digits[c] = letter ? static_cast<std::int8_t>(keymap.digitOf(*letter)) : kSkipped;
  }
  return digits;
}

// Appends the digits of `word` to `digits`; false when a letter is on no key.
bool appendDigits(std::string_view word, const Keymap& keymap,
                  const std::array<std::int8_t, 128>& ascii, std::string& digits) {
  for (std::size_t at = 0; at < word.size();) {
    const auto byte = static_cast<unsigned char>(word[at]);
    std::int8_t digit;
    if (byte < 0x80) {
      digit = ascii[byte];
      ++at;
    } else {
      const std::optional<char32_t> c = screen::nextUtf8(word, at);
      const std::optional<char32_t> letter = c ? foldedLetter(*c) : std::nullopt;
      digit = letter ? static_cast<std::int8_t>(keymap.digitOf(*letter)) : kSkipped;
    }
    if (digit == kOnNoKey) return false;
    if (digit >= 0) digits += static_cast<char>('0' + digit);
  }
  return true;
}

}  // namespace

WordSpeller::WordSpeller(const Keymap& keymap) : keymap_(keymap), ascii_(asciiDigits(keymap)) {}

bool WordSpeller::spell(std::string_view word, std::string& digits) const {
  digits.clear();
  return appendDigits(word, keymap_, ascii_, digits) && !digits.empty();
}

std::string phraseDigitsOf(std::string_view word, const Keymap& keymap) {
  std::string digits;
  if (!WordSpeller(keymap).spell(word, digits)) digits.clear();
  return digits;
}

DigitIndex::DigitIndex(PhraseWords words, const Keymap& keymap)
    : words_(std::move(words)), keymap_(keymap) {
  const WordSpeller speller(keymap_);
  // First a trie of plain nodes in the order they are made.
  struct Plain {
    std::array<Node, 10> children{};
    std::uint32_t words = 0;
  };
  std::vector<Plain> plain;
  plain.reserve(words_.size() * 2 + 1);
  plain.emplace_back();
  // The node of each word, or kNone for a word left out.
  std::vector<Node> ends(words_.size(), kNone);
  std::string digits;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (!speller.spell(words_[i], digits) || digits.size() > kMaxPhraseDigits) {
      continue;
    }
    Node node = kRoot;
    for (const char d : digits) {
      const auto digit = static_cast<std::size_t>(d - '0');
      Node next = plain[node].children[digit];
      if (next == kNone) {
        next = static_cast<Node>(plain.size());
        plain[node].children[digit] = next;
        plain.emplace_back();
      }
      node = next;
    }
    ends[i] = node;
    ++plain[node].words;
  }
  // Then the same nodes packed in breadth-first order.
  std::vector<Node> placeOf(plain.size(), kNone);
  std::vector<Node> byPlace;
  byPlace.reserve(plain.size());
  byPlace.push_back(kRoot);
  packed_.resize(plain.size());
  for (std::size_t at = 0; at < byPlace.size(); ++at) {
    const Plain& node = plain[byPlace[at]];
    Packed& packed = packed_[at];
    packed.firstChild = static_cast<Node>(byPlace.size());
    packed.hasWords = node.words != 0 ? 1 : 0;
    for (std::size_t digit = 0; digit < 10; ++digit) {
      if (node.children[digit] == kNone) continue;
      packed.children = static_cast<std::uint16_t>(packed.children | (1u << digit));
      placeOf[node.children[digit]] = static_cast<Node>(byPlace.size());
      byPlace.push_back(node.children[digit]);
    }
  }
  // Each node's words in one stretch of order_, the stretches in node order.
  wordsBegin_.resize(packed_.size() + 1);
  std::uint32_t start = 0;
  for (std::size_t at = 0; at < byPlace.size(); ++at) {
    wordsBegin_[at] = start;
    start += plain[byPlace[at]].words;
  }
  wordsBegin_[byPlace.size()] = start;
  order_.resize(start);
  std::vector<std::uint32_t> filled(wordsBegin_.begin(), wordsBegin_.end() - 1);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] != kNone) order_[filled[placeOf[ends[i]]]++] = static_cast<std::uint32_t>(i);
  }
}

}  // namespace digilex::words
