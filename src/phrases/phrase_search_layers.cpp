// PhraseSearch's best phrases by score, layer by layer (see PhraseSearch::Layer).
#include <algorithm>

#include "phrases/phrase_search.h"

namespace digilex::words {

namespace {

// A wrapped unsigned sum is smaller than either addend, so sum < a means overflow: UINT64_MAX + 2
// wraps to 1 and is given as UINT64_MAX. Once held there, a count stays there through later
// merges.
std::uint64_t addHeld(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? UINT64_MAX : sum;
}

}  // namespace

// Merges two lists sorted from the highest score down, joining equal scores by adding their
// counts. With layersKept_ 3, {9: 1, 5: 2} and {7: 4, 3: 1} shifted by 2 give {9: 5, 5: 3}. One
// shift for the whole of `from` keeps its order. layers_ must not grow while this runs, since
// `other` points into it.
void PhraseSearch::mergeLayers(std::vector<Layer>& into, Layers from, Score shift) {
  const Layer* other = layers_.data() + from.begin;
  const Layer* const otherEnd = other + from.size;
  merged_.clear();
  auto mine = into.begin();
  while (merged_.size() < layersKept_ && (mine != into.end() || other != otherEnd)) {
    if (other == otherEnd || (mine != into.end() && mine->score > other->score + shift)) {
      merged_.push_back(*mine++);
    } else if (mine == into.end() || other->score + shift > mine->score) {
      merged_.push_back({other->score + shift, other->count});
      ++other;
    } else {
      merged_.push_back({mine->score, addHeld(mine->count, other->count)});
      ++mine;
      ++other;
    }
  }
  // merged_ takes over the old buffer of `into`, to be reused by the next merge.
  into.swap(merged_);
}

// Appends to the pool that all lists share and gives a range of indexes, which stays valid when
// the pool reallocates. On overflow the empty range stands for a list that was dropped, so results
// are usable only after layersOverflow_ has been checked.
PhraseSearch::Layers PhraseSearch::keepLayers(const std::vector<Layer>& layers) {
  if (layers_.size() + layers.size() > kMostLayerEntries) {
    layersOverflow_ = true;
    return Layers{};
  }
  const Layers kept{static_cast<std::uint32_t>(layers_.size()),
                    static_cast<std::uint32_t>(layers.size())};
  layers_.insert(layers_.end(), layers.begin(), layers.end());
  return kept;
}

bool PhraseSearch::holds(Layers layers, Score score) const {
  const Layer* const begin = layers_.data() + layers.begin;
  const Layer* const end = begin + layers.size;
  // The list runs downwards, hence the reversed comparison: this finds the first layer not above
  // `score`. The match is exact, so it relies on sums and differences of scores losing nothing.
  const Layer* const at = std::lower_bound(
      begin, end, score, [](const Layer& layer, Score s) { return layer.score > s; });
  return at != end && at->score == score;
}

PhraseSearch::Layers PhraseSearch::freeLayers(std::size_t place, int state) {
  const std::size_t at = place * kStates + static_cast<std::size_t>(state);
  if (((freeKnown_[static_cast<std::size_t>(state)] >> place) & 1) != 0) return free_[at];
  std::vector<Layer> layers;
  if (place == digits_.size()) {
    // The end of the number has one way on, the empty one, which adds nothing; every count builds
    // up from it.
    layers.push_back({Score(), 1});
  } else if (!lettered(place)) {
    mergeLayers(layers, freeLayers(place + 1, state | runState()), digitScore(place, state));
  } else {
    // Where the digit may not stand, its list is empty and this merge changes nothing.
    mergeLayers(layers, digitLayers(place, state), Score());
    mergeLayers(layers, wordLayers(place).first, Score());
  }
  // Kept only after the recursion, which appends the lists of later places first. The working list
  // is local because each level of the recursion needs its own.
  free_[at] = keepLayers(layers);
  freeKnown_[static_cast<std::size_t>(state)] |= std::uint64_t{1} << place;
  return free_[at];
}

// Held apart from freeLayers because the digit's part does not depend on the word before: the
// lists after a word take it in too.
PhraseSearch::Layers PhraseSearch::digitLayers(std::size_t place, int state) {
  const std::size_t at = place * kStates + static_cast<std::size_t>(state);
  if (((digitKnown_[static_cast<std::size_t>(state)] >> place) & 1) != 0) {
    return digitLayers_[at];
  }
  std::vector<Layer> layers;
  if (digitMayStand(place, state)) {
    mergeLayers(layers, freeLayers(place + 1, rankedAfterDigit()), digitScore(place, state));
  }
  digitLayers_[at] = keepLayers(layers);
  digitKnown_[static_cast<std::size_t>(state)] |= std::uint64_t{1} << place;
  return digitLayers_[at];
}

std::size_t PhraseSearch::partsAfterWord(std::size_t place, std::uint32_t word,
                                         std::array<Part, 2>& parts) {
  // The next token here is no word, so the word just ended cannot affect the score and is
  // forgotten.
  if (place == digits_.size() || !lettered(place)) {
    parts[0] = {freeLayers(place, kAfterWord), Score()};
    return 1;
  }
  if (scores_->followed(word)) {
    parts[0] = {pairedLayers(place, word), Score()};
    return 1;
  }
  // Words that no pair follows share one list of following words, moved by each one's backoff. The
  // digit's list is not moved, since the backoff belongs only to a following word.
  parts[0] = {digitLayers(place, kAfterWord), Score()};
  parts[1] = {wordLayers(place).lower, scores_->backoff(word)};
  return 2;
}

template <typename Each>
void PhraseSearch::overPartsAfterWords(std::size_t place, const Each& each) {
  std::array<Part, 2> parts;
  // By index, each match copied: the places further on may find more matches.
  const std::uint32_t end = matchesEnd_[place];
  for (std::uint32_t m = matchesBegin_[place]; m < end; ++m) {
    const Match match = matchAt(m);
    for (const std::uint32_t word : index_.wordsAt(match.node)) {
      // The recursion to later places is over before `each` merges, so the one merged_ buffer is
      // never needed by two merges at once.
      const std::size_t count = partsAfterWord(place + match.length, word, parts);
      for (std::size_t p = 0; p < count; ++p) each(word, parts[p]);
    }
  }
}

const PhraseSearch::WordLayers& PhraseSearch::wordLayers(std::size_t place) {
  if (((wordLayersKnown_ >> place) & 1) != 0) return wordLayers_[place];
  findMatches(place);
  std::vector<Layer> first;
  std::vector<Layer> lower;
  overPartsAfterWords(place, [&](std::uint32_t word, const Part& part) {
    mergeLayers(first, part.layers, part.shift + scores_->first(word));
    mergeLayers(lower, part.layers, part.shift + scores_->lower(word));
  });
  wordLayers_[place] = WordLayers{keepLayers(first), keepLayers(lower)};
  wordLayersKnown_ |= std::uint64_t{1} << place;
  return wordLayers_[place];
}

PhraseSearch::Layers PhraseSearch::pairedLayers(std::size_t place, std::uint32_t previous) {
  // The place fills the upper 32 bits and the word the lower, so no two pairs share a key: place 3
  // and word 7 give 3 * 2^32 + 7.
  const std::uint64_t key = (std::uint64_t{place} << 32) | previous;
  if (const auto known = paired_.find(key); known != paired_.end()) return known->second;
  std::vector<Layer> layers;
  mergeLayers(layers, digitLayers(place, kAfterWord), Score());
  overPartsAfterWords(place, [&](std::uint32_t word, const Part& part) {
    mergeLayers(layers, part.layers, part.shift + scores_->next(previous, word));
  });
  const Layers kept = keepLayers(layers);
  paired_.emplace(key, kept);
  return kept;
}

bool PhraseSearch::holdsAfterWord(std::size_t place, std::uint32_t word, Score score) {
  std::array<Part, 2> parts;
  const std::size_t count = partsAfterWord(place, word, parts);
  for (std::size_t p = 0; p < count; ++p) {
    // Taking off the shift undoes what mergeLayers added, so the part's list is searched in its
    // own scores.
    if (holds(parts[p].layers, score - parts[p].shift)) return true;
  }
  return false;
}

const std::vector<PhraseSearch::OrderedToken>& PhraseSearch::orderedTokens(std::size_t place) {
  std::vector<OrderedToken>& tokens = ordered_[place];
  if (((orderedKnown_ >> place) & 1) != 0) return tokens;
  findMatches(place);
  tokens.clear();
  // The digit is listed even where it may not stand: that depends on the state, which walkLayer
  // checks, while this order serves every state.
  tokens.push_back({kDigitToken, 1});
  for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
    for (const std::uint32_t word : index_.wordsAt(matches_[m].node)) {
      tokens.push_back({word, static_cast<std::uint8_t>(matches_[m].length)});
    }
  }
  const auto textOf = [&](const OrderedToken& token) {
    return token.word == kDigitToken ? digits_.view().substr(place, 1) : index_.word(token.word);
  };
  std::sort(tokens.begin(), tokens.end(),
            [&](const OrderedToken& a, const OrderedToken& b) { return textOf(a) < textOf(b); });
  orderedKnown_ |= std::uint64_t{1} << place;
  return tokens;
}

bool PhraseSearch::walkLayer(std::size_t place, int state, const PhraseRank& so,
                             std::uint32_t previous, const RankedFound& found) {
  if (place == digits_.size()) {
    if (keepLast_) {
      last_.rank = so;
      last_.text.assign(text_);
    }
    if (!found(text_, so)) {
      stopped_ = true;
      return false;
    }
    // Counted only after `found` accepted the phrase, so one that stopped the walk is not in
    // `given`.
    return --layerLeft_ > 0;
  }
  const std::size_t length = text_.size();
  const std::string_view blank(" ", length == 0 ? 0 : 1);
  if (!lettered(place)) {
    return overLetterless(place, state, so,
                          [&](std::size_t next, int nextState, const PhraseRank& rank) {
                            return walkLayer(next, nextState, rank, kNoWord, found);
                          });
  }
  // By index: a deeper place never orders this place's tokens.
  const std::vector<OrderedToken>& tokens = orderedTokens(place);
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const OrderedToken token = tokens[t];
    PhraseRank next = so;
    bool goOn = true;
    if (token.word == kDigitToken) {
      if (!digitMayStand(place, state)) continue;
      next.score += digitScore(place, state);
      // What the layer's score still lacks must be a score the rest can reach: for a layer of 10
      // with 4 so far, the rest must hold exactly 6. Otherwise no phrase of this layer lies this
      // way.
      if (!holds(freeLayers(place + 1, rankedAfterDigit()), layerScore_ - next.score)) continue;
      ++next.digits;
      text_ += blank;
      text_ += digits_[place];
      goOn = walkLayer(place + 1, rankedAfterDigit(), next, kNoWord, found);
    } else {
      // For a word no pair follows, this must equal the backoff plus lower score used in counting,
      // or the exact lookups would miss phrases.
      next.score += wordScore(previous, token.word);
      const std::size_t after = place + token.length;
      if (!holdsAfterWord(after, token.word, layerScore_ - next.score)) continue;
      ++next.words;
      next.longest = std::max(next.longest, token.length);
      text_ += blank;
      text_ += index_.word(token.word);
      goOn = walkLayer(after, kAfterWord, next, token.word, found);
    }
    text_.resize(length);
    if (!goOn) return false;
  }
  return true;
}

// Everything remembered here is a range into layers_ cut to the former `keep`, so it is dropped
// together with the pool. Matches and token order do not depend on `keep` and stay.
PhraseSearch::Layers PhraseSearch::countLayers(std::size_t keep) {
  layersKept_ = keep;
  layers_.clear();
  layersOverflow_ = false;
  freeKnown_ = {};
  digitKnown_ = {};
  wordLayersKnown_ = 0;
  paired_.clear();
  return freeLayers(0, kAfterWord);
}

bool PhraseSearch::giveLayers(std::size_t n, std::size_t round, const RankedFound& found,
                              std::size_t& given, bool& all) {
  all = false;
  bool goOn = true;
  const std::size_t most = std::min({n, round, kMostLayers});
  std::size_t walked = 0;  // the layers given
  // With n = 5000 and the default round, `keep` goes 16, 128, 1024, 5000.
  for (std::size_t keep = std::min(kFirstLayers, most);; keep = std::min(keep * 8, most)) {
    // A count of more layers has the same first ones: those given are not given again.
    const Layers root = countLayers(keep);
    // Lists dropped on overflow make this count unusable; layers given from earlier counts stand.
    if (layersOverflow_) break;
    // Layers of few phrases each are left to the rounds, which find them with less work. The
    // best phrases tie the least: for many, the first layers are no sign of those further down.
    std::uint64_t held = 0;
    for (std::size_t i = walked; i < root.size; ++i) {
      held = std::min<std::uint64_t>(held + layers_[root.begin + i].count, n);
    }
    // The new layers must average 8 phrases or hold all that is still wanted: 16 layers with 90
    // phrases fall short of 128 when n is 1000. Above kLayeredFrom the first batch skips this
    // test.
    if ((n <= kLayeredFrom || walked > 0) &&
        held < std::min<std::uint64_t>(8 * (root.size - walked), n - given)) {
      break;
    }
    for (; walked < root.size && given < n; ++walked) {
      const Layer layer = layers_[root.begin + walked];
      layerScore_ = layer.score;
      layerLeft_ = static_cast<std::size_t>(std::min<std::uint64_t>(layer.count, n - given));
      const std::size_t wanted = layerLeft_;
      // Rounds can take over only after the last layer of a count, so only there is the last
      // phrase worth copying.
      keepLast_ = walked + 1 == root.size;
      stopped_ = false;
      text_.clear();
      walkLayer(0, kAfterWord, PhraseRank{}, kNoWord, found);
      given += wanted - layerLeft_;
      if (stopped_) {
        goOn = false;
        break;
      }
    }
    // Fewer layers than asked for means the list was not cut, so no scores lie below it.
    all = root.size < keep;
    if (!goOn || all || given == n || keep == most) break;
  }
  // What a number of many layers took is not held for the next.
  if (layers_.capacity() > (std::size_t{1} << 16)) {
    // clear() would keep the capacity; swapping with an empty vector releases it. The ranges still
    // remembered now point nowhere, so countLayers must run before they are used again.
    std::vector<Layer>().swap(layers_);
    paired_ = {};
  }
  return goOn;
}

}  // namespace digilex::words
