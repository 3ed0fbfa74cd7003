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
                       const std::function<void(const PhraseWords&)>& whileMade, IndexMaking making)
    : words_(std::move(words)), keymap_(keymap) {
  words_.freeLookup();
  if (whileMade) whileMade(words_);
  const WordSpeller speller(keymap_);
  // The trie is made as a radix sort of the words by their digits. The words are first put in
  // groups by their first two digits, side by side; the root and the nodes of one digit are
  // made of the groups, and the part below each path of two digits by one thread on its own
  // entries; then the nodes are numbered breadth first, side by side again. A list too short
  // to share out is made on this thread alone.
  const bool shared = words_.size() / 2 >= making.least;
  SideBySide own(shared && making.side == nullptr ? making.threads : 1);
  SideBySide& side = shared && making.side != nullptr ? *making.side : own;
  std::vector<Key> keys;
  keyWords(keys, speller, side, making.least);
  const std::array<std::uint32_t, kGroups> ends = groupByFirstDigits(keys, side, making.least);
  const auto groupBegin = [&](std::size_t group) { return group == 0 ? 0 : ends[group - 1]; };
  Level root;
  Level first;
  std::vector<Subtree> subtrees;
  root.bits.push_back(0);
  for (std::size_t digit = 0; digit < 10; ++digit) {
    const std::size_t group = digit * 11;
    if (groupBegin(group) == ends[group + 10]) continue;
    root.bits[0] |= static_cast<std::uint16_t>(1u << digit);
    ++root.children;
    std::uint16_t bits = 0;
    if (groupBegin(group) != ends[group]) {
      bits |= kHasWords;
      first.words.push_back(Stretch{groupBegin(group), ends[group]});
    }
    for (std::size_t next = 0; next < 10; ++next) {
      const Stretch entries{groupBegin(group + 1 + next), ends[group + 1 + next]};
      if (entries.begin == entries.end) continue;
      bits |= static_cast<std::uint16_t>(1u << next);
      ++first.children;
      subtrees.push_back(Subtree{entries, {}, {}, {}});
    }
    first.bits.push_back(bits);
  }
  // The largest first, so that the threads end about together.
  std::vector<std::size_t> largestFirst(subtrees.size());
  for (std::size_t at = 0; at < largestFirst.size(); ++at) largestFirst[at] = at;
  std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](std::size_t a, std::size_t b) {
    return subtrees[a].entries.end - subtrees[a].entries.begin >
           subtrees[b].entries.end - subtrees[b].entries.begin;
  });
  side.run(subtrees.size(),
           [&](std::size_t at) { splitSubtree(subtrees[largestFirst[at]], keys, speller); });
  keys = std::vector<Key>();
  std::vector<const Level*> levels{&root, &first};
  for (std::size_t depth = 0;; ++depth) {
    const std::size_t before = levels.size();
    for (const Subtree& subtree : subtrees) {
      if (depth < subtree.levels.size()) levels.push_back(&subtree.levels[depth]);
    }
    if (levels.size() == before) break;
  }
  placeLevels(levels, side);
  fillDirect();
}

void DigitIndex::keyWords(std::vector<Key>& keys, const WordSpeller& speller, SideBySide& side,
                          std::size_t least) {
  // Each word's key in its place, side by side, whether it is spelled at all marked in its
  // bit; then the spelled ones gathered in list order. The digits further on are read again
  // when a level needs them rather than kept, which would take as much memory as the texts.
  const std::size_t size = words_.size();
  keys.resize(size);
  std::vector<std::uint64_t> spelled(size / 64 + 1, 0);
  // Stretches of whole words of bits, so that no two threads write one.
  side.inStretches((size + 63) / 64, least / 64, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin * 64; i < std::min(end * 64, size); ++i) {
      std::size_t count = 0;
      if (keyOf<Key, kKeyDigits>(words_[i], 0, speller, true, keys[i], count) && count != 0 &&
          count <= kMaxPhraseDigits) {
        setBit(spelled, i);
      }
    }
  });
  order_.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (!bitAt(spelled, i)) continue;
    keys[order_.size()] = keys[i];
    order_.push_back(static_cast<std::uint32_t>(i));
  }
  keys.resize(order_.size());
}

std::array<std::uint32_t, DigitIndex::kGroups> DigitIndex::groupByFirstDigits(
    std::vector<Key>& keys, SideBySide& side, std::size_t least) {
  // A counting sort, stable: each stretch of the entries counts its groups, and then puts its
  // entries where the stretches before it leave off in each group.
  const std::size_t size = order_.size();
  const std::size_t stretches =
      std::max<std::size_t>(1, std::min<std::size_t>(size / std::max<std::size_t>(least, 1),
                                                     std::size_t{side.threads()} * 4));
  const auto stretchBegin = [&](std::size_t at) { return size * at / stretches; };
  std::vector<std::array<std::uint32_t, kGroups>> counts(stretches);
  side.run(stretches, [&](std::size_t at) {
    counts[at].fill(0);
    for (std::size_t i = stretchBegin(at); i < stretchBegin(at + 1); ++i)
      ++counts[at][groupOf(keys[i])];
  });
  std::array<std::uint32_t, kGroups> ends{};
  std::uint32_t placed = 0;
  for (std::size_t group = 0; group < kGroups; ++group) {
    for (std::array<std::uint32_t, kGroups>& count : counts) {
      const std::uint32_t here = count[group];
      count[group] = placed;  // from here on: where the stretch puts its first of the group
      placed += here;
    }
    ends[group] = placed;
  }
  std::vector<std::uint32_t> words(size);
  std::vector<Key> grouped(size);
  side.run(stretches, [&](std::size_t at) {
    std::array<std::uint32_t, kGroups>& next = counts[at];
    for (std::size_t i = stretchBegin(at); i < stretchBegin(at + 1); ++i) {
      const std::uint32_t to = next[groupOf(keys[i])]++;
      words[to] = order_[i];
      grouped[to] = keys[i];
    }
  });
  order_.swap(words);
  keys.swap(grouped);
  return ends;
}

void DigitIndex::fillDirect() {
  // Each short path from its parent's, one digit on.
  for (std::size_t length = 1, paths = 10; length <= kDirectDigits; ++length, paths *= 10) {
    for (std::size_t code = 0; code < paths; ++code) {
      const Node parent = length == 1 ? kRoot : directNodes_[kDirectStart[length - 1] + code / 10];
      if (length != 1 && parent == kNone) continue;
      directNodes_[kDirectStart[length] + code] = child(parent, static_cast<int>(code % 10));
    }
  }
  static_assert(kDirectDigits == 3);
  for (std::size_t code = 0; code < directPaths_.size(); ++code) {
    DirectPath& path = directPaths_[code];
    for (std::size_t length = 1, divisor = 100; length <= kDirectDigits; ++length, divisor /= 10) {
      const Node node = directNodes_[kDirectStart[length] + code / divisor];
      if (node == kNone) break;
      path.depth = static_cast<std::uint8_t>(length);
      if (hasWords(node)) path.words |= static_cast<std::uint8_t>(1u << (length - 1));
    }
  }
}

void DigitIndex::renewKeys(Subtree& subtree, std::vector<Key>& keys, std::size_t from,
                           const WordSpeller& speller) const {
  // The entries are in no order of the list: their texts are fetched ahead.
  constexpr std::size_t kAhead = 16;
  const std::size_t base = subtree.entries.begin;
  const std::size_t size = subtree.entries.end - base;
  for (std::size_t i = 0; i < size; ++i) {
    if (i + 2 * kAhead < size) words_.prefetchOffset(order_[base + i + 2 * kAhead]);
    if (i + kAhead < size && bitAt(subtree.active, i + kAhead)) {
      words_.prefetchText(order_[base + i + kAhead], 0);
    }
    if (!bitAt(subtree.active, i)) continue;
    std::size_t count = 0;
    keyOf<Key, kKeyDigits>(words_[order_[base + i]], from, speller, false, keys[base + i], count);
  }
}

void DigitIndex::splitSubtree(Subtree& subtree, std::vector<Key>& keys,
                              const WordSpeller& speller) {
  // A level at a time: each node holds a stretch of the entries, its own words first (their
  // digits end there, and they are done: they stay where they are, in list order, as the
  // node's words), then those of its children, split off by the next digit, in place. A
  // level's nodes are its stretches of entries still on their way, from left to right, each
  // begun by a mark, so that no queue of them is kept and a level passes over its own entries
  // only (and over a bit of every entry); that order is breadth first.
  const std::size_t base = subtree.entries.begin;
  const std::size_t size = subtree.entries.end - base;
  subtree.active.assign(size / 64 + 1, 0);
  subtree.begins.assign(size / 64 + 1, 0);
  for (std::size_t i = 0; i < size; ++i) setBit(subtree.active, i);
  setBit(subtree.begins, 0);
  const auto active = [&](std::size_t w) { return subtree.active[w]; };
  const auto ending = [&](std::size_t w) { return subtree.begins[w] | ~subtree.active[w]; };
  for (std::size_t depth = 2;; ++depth) {
    std::size_t at = nextSet(0, size, active);
    if (at == size) break;
    if (depth % kKeyDigits == 0) renewKeys(subtree, keys, depth, speller);
    const auto shift = static_cast<unsigned>(4 * (kKeyDigits - 1 - depth % kKeyDigits));
    Level& level = subtree.levels.emplace_back();
    while (at < size) {
      const std::size_t end = nextSet(at + 1, size, ending);
      splitNode(
          subtree, keys,
          Stretch{static_cast<std::uint32_t>(base + at), static_cast<std::uint32_t>(base + end)},
          shift, level);
      at = nextSet(end, size, active);
    }
  }
  subtree.active = std::vector<std::uint64_t>();
  subtree.begins = std::vector<std::uint64_t>();
}

void DigitIndex::splitNode(Subtree& subtree, std::vector<Key>& keys, Stretch here, unsigned shift,
                           Level& level) {
  const std::size_t base = subtree.entries.begin;
  if (here.end - here.begin == 1) {
    // Most nodes of a big list are on the way of one word alone: it ends here or goes on.
    const auto bucket = static_cast<std::uint32_t>((keys[here.begin] >> shift) & 15);
    if (bucket == 0) {
      level.bits.push_back(static_cast<std::uint16_t>(kHasWords));
      level.words.push_back(here);
      clearBits(subtree.active, here.begin - base, here.end - base);
    } else {
      level.bits.push_back(static_cast<std::uint16_t>(1u << (bucket - 1)));
      ++level.children;
      setBit(subtree.begins, here.begin - base);
    }
    return;
  }
  std::array<std::uint32_t, 11> counts{};
  for (std::uint32_t at = here.begin; at < here.end; ++at) ++counts[(keys[at] >> shift) & 15];
  splitByBucket(keys, here, shift, counts);
  const std::uint32_t ownEnd = here.begin + counts[0];
  std::uint16_t bits = 0;
  if (counts[0] != 0) {
    bits |= kHasWords;
    clearBits(subtree.active, here.begin - base, ownEnd - base);
    std::sort(order_.begin() + here.begin, order_.begin() + ownEnd);
    level.words.push_back(Stretch{here.begin, ownEnd});
  }
  std::uint32_t childStart = ownEnd;
  for (std::size_t digit = 0; digit < 10; ++digit) {
    const std::uint32_t count = counts[digit + 1];
    if (count == 0) continue;
    bits |= static_cast<std::uint16_t>(1u << digit);
    ++level.children;
    setBit(subtree.begins, childStart - base);
    childStart += count;
  }
  level.bits.push_back(bits);
}

void DigitIndex::splitByBucket(std::vector<Key>& keys, Stretch here, unsigned shift,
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
      std::uint32_t word = order_[next[b]];
      Key key = keys[next[b]];
      for (std::uint32_t bucket = bucketOf(key); bucket != b; bucket = bucketOf(key)) {
        const std::uint32_t to = next[bucket]++;
        std::swap(word, order_[to]);
        std::swap(key, keys[to]);
      }
      order_[next[b]] = word;
      keys[next[b]] = key;
      ++next[b];
    }
  }
}

void DigitIndex::placeLevels(const std::vector<const Level*>& levels, SideBySide& side) {
  // Where each level's first node, first child and first node with words go, then the levels
  // numbered side by side: first the blocks and the nodes' words (a block may begin in one
  // level and end in another), then the nodes, which read their blocks.
  struct Start {
    std::size_t node, child, wordNode;
  };
  std::vector<Start> starts;
  starts.reserve(levels.size() + 1);
  Start next{0, 1, 0};
  for (const Level* level : levels) {
    starts.push_back(next);
    next.node += level->bits.size();
    next.child += level->children;
    next.wordNode += level->words.size();
  }
  packed_.resize(next.node);
  blocks_.resize((next.node + kBlock - 1) / kBlock);
  wordStretches_.resize(next.wordNode);
  // Each call walks the nodes of one level, telling `each` every node's number, first child
  // and first node with words.
  const auto walk = [&](std::size_t at, const auto& each) {
    Start here = starts[at];
    for (const std::uint16_t bits : levels[at]->bits) {
      each(bits, here);
      ++here.node;
      here.child += kBitsSet[bits & ((1u << 10) - 1)];
      if ((bits & kHasWords) != 0) ++here.wordNode;
    }
  };
  // The threads take runs of levels of about as many nodes each: piece k from
  // pieces[k] to pieces[k + 1].
  std::vector<std::size_t> pieces{0};
  const std::size_t count = std::size_t{side.threads()} * 4;
  for (std::size_t at = 1; at < levels.size(); ++at) {
    if (starts[at].node * count >= pieces.size() * next.node) pieces.push_back(at);
  }
  pieces.push_back(levels.size());
  const auto inPieces = [&](const auto& each) {
    side.run(pieces.size() - 1, [&](std::size_t piece) {
      for (std::size_t at = pieces[piece]; at < pieces[piece + 1]; ++at) each(at);
    });
  };
  inPieces([&](std::size_t at) {
    const Stretch* words = levels[at]->words.data();
    walk(at, [&](std::uint16_t bits, const Start& here) {
      if (here.node % kBlock == 0) {
        blocks_[here.node / kBlock] = Block{static_cast<std::uint32_t>(here.child),
                                            static_cast<std::uint32_t>(here.wordNode)};
      }
      if ((bits & kHasWords) != 0) wordStretches_[here.wordNode] = *words++;
    });
  });
  inPieces([&](std::size_t at) {
    walk(at, [&](std::uint16_t bits, const Start& here) {
      const Block& block = blocks_[here.node / kBlock];
      packed_[here.node] =
          bits | (static_cast<Packed>(here.child - block.firstChild) << kChildrenShift) |
          (static_cast<Packed>(here.wordNode - block.wordNodes) << kWordNodesShift);
    });
  });
}

}  // namespace digilex::words
