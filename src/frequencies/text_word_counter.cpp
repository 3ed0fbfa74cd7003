#include "frequencies/text_word_counter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "text/code_page_437.h"
#include "text/word_characters.h"

namespace digilex::words {

namespace {

constexpr char32_t kRightQuote = 0x2019;  // the typographic apostrophe

// How many bytes the UTF-8 character that `lead` begins takes; 0 for a byte that begins none.
std::size_t lengthOf(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many bytes at the end of `text` begin a character that the next piece may finish.
std::size_t unfinishedTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const char c = text[text.size() - back];
    if (isContinuation(c)) continue;
    const std::size_t length = lengthOf(static_cast<unsigned char>(c));
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

void TextWordCounter::add(std::string_view piece) {
  std::string joined;
  if (!carried_.empty()) {
    joined = carried_;
    joined += piece;
    piece = joined;
    carried_.clear();
  }
  const std::size_t tail = unfinishedTail(piece);
  carried_ = piece.substr(piece.size() - tail);
  piece.remove_suffix(tail);
  for (std::size_t at = 0; at < piece.size();) {
    if (const auto c = text::nextUtf8(piece, at)) {
      take(*c);
    } else {
      ++notUtf8_;
      endWord();
      breakPairs();
    }
  }
}

void TextWordCounter::finish() {
  if (!carried_.empty()) {
    notUtf8_ += 1;
    carried_.clear();
  }
  endWord();
  breakPairs();
}

void TextWordCounter::take(char32_t c) {
  if (text::isLetter(c) || (text::isMark(c) && !word_.empty() && !apostrophe_)) {
    if (apostrophe_) {
      word_ += '\'';
      apostrophe_ = false;
    }
    text::appendUtf8(word_, c);
    return;
  }
  if ((c == '\'' || c == kRightQuote) && !word_.empty() && !apostrophe_) {
    apostrophe_ = true;
    return;
  }
  const bool heldApostrophe = apostrophe_;
  endWord();
  if (heldApostrophe) breakPairs();
  if (c == '\n') {
    // A blank line ends a paragraph.
    if (lineEnded_) breakPairs();
    lineEnded_ = true;
  } else if (c == '\r' || text::isBlank(c)) {
    // White space keeps the word before for a pair.
  } else {
    breakPairs();
  }
}

void TextWordCounter::endWord() {
  apostrophe_ = false;
  if (word_.empty()) return;
  const std::string word = text::composed(word_);
  word_.clear();
  counts_.addWord(word, 1);
  ++words_;
  if (hasPrevious_) counts_.addPair(previous_, word, 1);
  previous_ = word;
  hasPrevious_ = true;
  lineEnded_ = false;
}

void TextWordCounter::breakPairs() {
  hasPrevious_ = false;
  lineEnded_ = false;
}

}  // namespace digilex::words

namespace digilex::words {

namespace {

// What a pair takes in a thread's counts, about: its key, its count and its place in the lookup
// (at most half taken), with room to grow.
constexpr std::size_t kBytesAPair = 48;

// Whether `c` ends the word before it and the pairs, whatever came before: an ASCII
// punctuation mark, symbol or digit (neither a letter, an apostrophe, nor white space).
bool endsAll(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x21 && byte <= 0x40 && byte != '\'') || (byte >= 0x5B && byte <= 0x60) ||
         (byte >= 0x7B && byte <= 0x7E);
}

}  // namespace

struct ParallelWordCounter::Shared {
  std::mutex mutex;
  std::condition_variable waiting;  // a block waits, or the text ended
  std::condition_variable taken;    // a block was taken: there is room for another
  std::deque<std::string> blocks;
  std::size_t mostWaiting = 1;
  bool ended = false;
  std::exception_ptr failure;
  std::size_t pairsEach = 0;  // the pairs a thread's counts hold before those counted once go
  std::vector<TextWordCounter> counters;  // one a thread, and the last for what none can cut
  std::vector<std::size_t> dropped;       // the same way
  std::vector<std::thread> threads;
  bool carried = false;  // the last counter is inside a word or a pair: the next bytes are its

  void count(std::size_t thread) {
    TextWordCounter& counter = counters[thread];
    for (;;) {
      std::string block;
      {
        std::unique_lock lock(mutex);
        waiting.wait(lock, [&] { return !blocks.empty() || ended; });
        if (blocks.empty()) return;
        block = std::move(blocks.front());
        blocks.pop_front();
      }
      taken.notify_one();
      try {
        counter.add(block);
        if (counter.counts().pairs.size() > pairsEach)
          dropped[thread] += counter.dropPairsSeenOnce();
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
      }
    }
  }
};

ParallelWordCounter::ParallelWordCounter(const CountSettings& settings)
    : shared_(std::make_unique<Shared>()) {
  unsigned threads = settings.threads;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  Shared& shared = *shared_;
  shared.mostWaiting = threads;
  // Half the memory for the threads' counts, half for those added up, sorted and written at the
  // end.
  shared.pairsEach = std::max<std::size_t>(settings.memory / 2 / kBytesAPair / threads, 1024);
  block_size_ = std::max<std::size_t>(settings.block, 1);
  shared.counters.resize(threads + 1);
  shared.dropped.assign(threads + 1, 0);
  block_.reserve(block_size_ + block_size_ / 4);
  try {
    for (unsigned thread = 0; thread < threads; ++thread) {
      shared.threads.emplace_back([&shared, thread] { shared.count(thread); });
    }
  } catch (const std::system_error&) {
    // fewer threads, or none: what none takes is counted here
    if (shared.threads.empty()) shared.carried = true;
  }
}

ParallelWordCounter::~ParallelWordCounter() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ended = true;
    shared_->blocks.clear();
  }
  shared_->waiting.notify_all();
  for (std::thread& thread : shared_->threads) {
    if (thread.joinable()) thread.join();
  }
}

void ParallelWordCounter::add(std::string_view piece) {
  while (!piece.empty()) {
    const std::size_t room = block_size_ - std::min(block_size_, block_.size());
    const std::size_t taken = std::min(room == 0 ? piece.size() : room, piece.size());
    block_.append(piece.substr(0, taken));
    piece.remove_prefix(taken);
    if (block_.size() >= block_size_) handOver(false);
  }
}

void ParallelWordCounter::handOver(bool last) {
  Shared& shared = *shared_;
  TextWordCounter& own = shared.counters.back();
  std::size_t cut = block_.size();
  if (!last) {
    while (cut > 0 && !endsAll(block_[cut - 1])) --cut;
  }
  if (shared.threads.empty()) {
    own.add(block_);
    block_.clear();
    return;
  }
  if (shared.carried) {
    // The bytes up to the cut end what the last counter is inside of.
    own.add(std::string_view(block_).substr(0, cut == 0 ? block_.size() : cut));
    if (cut == 0) {
      block_.clear();
      return;
    }
    shared.carried = false;
    block_.erase(0, cut);
    if (!last) return;
    cut = block_.size();
  }
  if (cut == 0) {
    // No mark ends the pairs in the whole block: counted here, in turn, until one does.
    own.add(block_);
    block_.clear();
    shared.carried = true;
    return;
  }
  std::string rest = block_.substr(cut);
  block_.resize(cut);
  {
    std::unique_lock lock(shared.mutex);
    shared.taken.wait(lock, [&] { return shared.blocks.size() < shared.mostWaiting; });
    shared.blocks.push_back(std::move(block_));
  }
  shared.waiting.notify_one();
  block_ = std::move(rest);
  block_.reserve(block_size_ + block_size_ / 4);
}

namespace {

// Runs task(0) to task(count - 1) on up to `threads` threads (this one among them).
void inParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failed;
  const auto run = [&] {
    for (std::size_t at; (at = next.fetch_add(1)) < count;) {
      try {
        task(at);
      } catch (...) {
        std::lock_guard lock(failed);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 1; i < threads && i < count; ++i) helpers.emplace_back(run);
  } catch (const std::system_error&) {
    // fewer helpers: this thread does the rest
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

void appendCount(std::string& text, std::uint64_t count) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  text.append(digits, end);
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace

void ParallelWordCounter::finish() {
  Shared& shared = *shared_;
  if (!block_.empty()) handOver(true);
  {
    std::lock_guard lock(shared.mutex);
    shared.ended = true;
  }
  shared.waiting.notify_all();
  for (std::thread& thread : shared.threads) thread.join();
  const unsigned threads = std::max<unsigned>(1, static_cast<unsigned>(shared.threads.size()));
  shared.threads.clear();
  if (shared.failure) std::rethrow_exception(shared.failure);
  std::vector<WordFrequencies> counted;
  for (std::size_t at = 0; at < shared.counters.size(); ++at) {
    TextWordCounter& counter = shared.counters[at];
    counter.finish();
    words_ += counter.words();
    notUtf8_ += counter.notUtf8();
    dropped_ += shared.dropped[at];
    counted.push_back(counter.takeCounts());
    counter = TextWordCounter();
  }
  // The words: each spelling once, with its counts added up, in byte order.
  FlatWords spellings;
  std::vector<std::uint64_t> spellingCounts;
  for (const WordFrequencies& counts : counted) {
    for (const auto& [spelling, count] : counts.words) {
      const std::uint32_t at = spellings.add(spelling);
      if (at == spellingCounts.size()) spellingCounts.push_back(0);
      spellingCounts[at] = saturatingSum(spellingCounts[at], count);
    }
  }
  spellings_ = spellings.size();
  std::vector<std::uint32_t> byText(spellings.size());
  for (std::uint32_t i = 0; i < byText.size(); ++i) byText[i] = i;
  std::sort(byText.begin(), byText.end(),
            [&](std::uint32_t a, std::uint32_t b) { return spellings[a] < spellings[b]; });
  std::string wordsText;
  for (const std::uint32_t at : byText) {
    appendCount(wordsText, spellingCounts[at]);
    wordsText += ' ';
    wordsText += spellings[at];
    wordsText += '\n';
  }
  // The pairs' words, each once, and their places in byte order: the byte order of the pairs'
  // keys is that of their words' places (no word holds a byte below the blank between them).
  FlatWords pairWords;
  std::vector<std::vector<std::uint32_t>> index(counted.size());
  for (std::size_t c = 0; c < counted.size(); ++c) {
    const FlatWords& own = counted[c].pairs.words();
    index[c].resize(own.size());
    for (std::uint32_t word = 0; word < own.size(); ++word)
      index[c][word] = pairWords.add(own[word]);
  }
  std::vector<std::uint32_t> place(pairWords.size());
  {
    std::vector<std::uint32_t> order(pairWords.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return pairWords[a] < pairWords[b]; });
    for (std::uint32_t at = 0; at < order.size(); ++at) place[order[at]] = at;
    std::vector<std::uint32_t> byPlace(order.size());
    for (std::uint32_t at = 0; at < order.size(); ++at) byPlace[at] = order[at];
    order.swap(byPlace);
    // Each counter's pairs by their words' places, cut into parts of places of their first
    // words, so that each part is added up, sorted and written on its own.
    const std::size_t parts =
        std::max<std::size_t>(1, std::min<std::size_t>(std::size_t{threads} * 8, order.size()));
    const auto partOf = [&](std::uint64_t key) {
      return static_cast<std::size_t>((key >> 32) * parts / std::max<std::size_t>(1, order.size()));
    };
    struct Counted {
      std::uint64_t key;
      std::uint64_t count;
    };
    std::vector<std::vector<std::vector<Counted>>> byPart(counted.size());
    inParallel(counted.size(), threads, [&](std::size_t c) {
      const PairCounts& pairs = counted[c].pairs;
      byPart[c].resize(parts);
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::uint64_t key =
            std::uint64_t{place[index[c][pairs.first(i)]]} << 32 | place[index[c][pairs.second(i)]];
        byPart[c][partOf(key)].push_back({key, pairs.countAt(i)});
      }
      counted[c] = WordFrequencies();
    });
    std::vector<std::string> texts(parts);
    std::vector<std::size_t> distinct(parts, 0);
    inParallel(parts, threads, [&](std::size_t part) {
      std::vector<Counted> all;
      std::size_t size = 0;
      for (const auto& own : byPart) size += own[part].size();
      all.reserve(size);
      for (auto& own : byPart) {
        all.insert(all.end(), own[part].begin(), own[part].end());
        std::vector<Counted>().swap(own[part]);
      }
      std::sort(all.begin(), all.end(),
                [](const Counted& a, const Counted& b) { return a.key < b.key; });
      std::string& text = texts[part];
      for (std::size_t i = 0; i < all.size();) {
        std::uint64_t count = all[i].count;
        std::size_t j = i + 1;
        for (; j < all.size() && all[j].key == all[i].key; ++j)
          count = saturatingSum(count, all[j].count);
        appendCount(text, count);
        text += ' ';
        text += pairWords[order[all[i].key >> 32]];
        text += ' ';
        text += pairWords[order[all[i].key & 0xFFFFFFFFu]];
        text += '\n';
        ++distinct[part];
        i = j;
      }
    });
    for (const std::size_t count : distinct) pairs_ += count;
    model_.push_back("\\data\\\nngram 1=" + std::to_string(spellings_) +
                     "\nngram 2=" + std::to_string(pairs_) + "\n\n\\1-grams:\n");
    model_.push_back(std::move(wordsText));
    model_.push_back("\n\\2-grams:\n");
    for (std::string& text : texts) model_.push_back(std::move(text));
    model_.push_back("\n\\end\\\n");
  }
}

}  // namespace digilex::words
