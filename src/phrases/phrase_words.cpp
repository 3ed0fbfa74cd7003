#include "phrases/phrase_words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "phrases/phrase_words_passes.h"
#include "text/code_page_437.h"
#include "text/word_characters.h"
#include "words_file/file_descriptor.h"
#include "words_file/line_reader.h"

namespace digilex::words {

namespace {

bool wellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Eight ASCII bytes at a time where they are (most of a word), without a branch a byte.
    std::uint64_t eight = 0;
    if (at + 8 <= text.size()) std::memcpy(&eight, text.data() + at, 8);
    if (at + 8 <= text.size() && (eight & 0x8080808080808080ull) == 0) {
      at += 8;
    } else if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!text::nextUtf8(text, at)) {
      return false;
    }
  }
  return true;
}

// FNV-1a, its bits mixed at the end (the slot is taken from the top ones): short words, and no
// allocation.
std::uint32_t hashOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  hash ^= hash >> 16;
  hash *= 0x85ebca6bu;
  hash ^= hash >> 13;
  hash *= 0xc2b2ae35u;
  hash ^= hash >> 16;
  return hash;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

ZeroedSlots::ZeroedSlots(std::size_t count) {
  if (count == 0) return;
  data_ = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
  if (data_ == nullptr) throw std::bad_alloc();
  size_ = count;
}

void ZeroedSlots::touch(SideBySide& side) {
  if (touched_) return;
  touched_ = true;
  // A thread at a time in each stretch of the map of pages (2 MB of them).
  constexpr std::size_t kPageSlots = 4096 / sizeof(std::uint64_t);
  side.inStretches(
      (size_ + kPageSlots - 1) / kPageSlots, 512, [&](std::size_t begin, std::size_t end) {
        for (std::size_t page = begin; page < end; ++page) {
          std::atomic_ref(data_[page * kPageSlots]).fetch_or(0, std::memory_order_relaxed);
        }
      });
}

ZeroedSlots::ZeroedSlots(const ZeroedSlots& other) : ZeroedSlots(other.size_) {
  if (size_ != 0) std::memcpy(data_, other.data_, size_ * sizeof(std::uint64_t));
}

ZeroedSlots& ZeroedSlots::operator=(const ZeroedSlots& other) {
  if (this != &other) ZeroedSlots(other).swap(*this);
  return *this;
}

ZeroedSlots::~ZeroedSlots() {
  std::free(data_);
}

void PhraseWords::growSlots(std::size_t size) {
  // The words are placed again by the hashes their slots keep, or by their texts when the
  // lookup was freed.
  ZeroedSlots old(size);
  old.swap(slots_);
  const auto place = [this](std::uint64_t entry) {
    std::size_t slot = slotOf(static_cast<std::uint32_t>(entry >> 32));
    while (slots_[slot] != 0) slot = slot + 1 == slots_.size() ? 0 : slot + 1;
    slots_[slot] = entry;
  };
  if (old.empty()) {
    for (std::size_t index = 0; index < this->size(); ++index) {
      place((std::uint64_t{hashOf((*this)[index])} << 32) | (index + 1));
    }
    return;
  }
  for (const std::uint64_t entry : old) {
    if (entry != 0) place(entry);
  }
}

namespace {

// The slots for `count` words: at least twice as many.
std::size_t slotsFor(std::size_t count) {
  return std::max<std::size_t>(1024, 2 * (count + 1));
}

}  // namespace

void PhraseWords::reserve(std::size_t count, std::size_t bytes) {
  offsets_.reserve(count + 1);
  text_.reserve(bytes);
  const std::size_t size = slotsFor(std::max(count, this->size()));
  if (size > slots_.size()) growSlots(size);
}

void PhraseWords::freeLookup() {
  ZeroedSlots().swap(slots_);
}

std::uint32_t PhraseWords::seen(std::string_view word, std::uint32_t hash, bool& added) {
  // Grown to twice what it must hold at least, so that it holds twice as many words again.
  if (slots_.size() < 2 * (size() + 1)) growSlots(slotsFor(2 * size()));
  std::size_t slot = slotOf(hash);
  while (slots_[slot] != 0) {
    const std::uint64_t entry = slots_[slot];
    const auto index = static_cast<std::uint32_t>(entry) - 1;
    if (static_cast<std::uint32_t>(entry >> 32) == hash && (*this)[index] == word) {
      added = false;
      return index;
    }
    slot = slot + 1 == slots_.size() ? 0 : slot + 1;
  }
  slots_[slot] = (std::uint64_t{hash} << 32) | (size() + 1);
  added = true;
  return static_cast<std::uint32_t>(size());
}

namespace {

// Whether `word` holds a blank or a control character, ASCII or not.
bool holdsBlankOrControl(std::string_view word, bool ascii) {
  if (ascii) {
    return std::any_of(word.begin(), word.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte <= ' ' || byte == 0x7F;
    });
  }
  for (std::size_t at = 0; at < word.size();) {
    const std::optional<char32_t> c = text::nextUtf8(word, at);
    if (!c || text::isBlank(*c) || text::isControl(*c)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::uint32_t> PhraseWords::find(std::string_view word) const {
  if (slots_.empty()) {
    for (std::size_t index = 0; index < size(); ++index) {
      if ((*this)[index] == word) return static_cast<std::uint32_t>(index);
    }
    return std::nullopt;
  }
  const std::uint32_t hash = hashOf(word);
  for (std::size_t slot = slotOf(hash); slots_[slot] != 0;
       slot = slot + 1 == slots_.size() ? 0 : slot + 1) {
    const std::uint64_t entry = slots_[slot];
    const auto index = static_cast<std::uint32_t>(entry) - 1;
    if (static_cast<std::uint32_t>(entry >> 32) == hash && (*this)[index] == word) return index;
  }
  return std::nullopt;
}

std::optional<std::string_view> PhraseWords::keptForm(std::string_view word,
                                                      std::string& composed) {
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (holdsBlankOrControl(word, ascii)) return std::nullopt;
  // One spelling of a word however its letters were composed (città with one character for the
  // à, or with a and its accent).
  if (!ascii) {
    composed = text::composed(word);
    word = composed;
  }
  if (word.empty()) return std::nullopt;
  return word;
}

std::optional<std::uint32_t> PhraseWords::addKept(std::string_view word, std::uint32_t hash) {
  // The offsets are 32 bits: a list of more than 4 GB of words is cut there.
  if (text_.size() + word.size() > UINT32_MAX || size() == UINT32_MAX - 1) return std::nullopt;
  // The hash slot is taken for the span added right below.
  bool added = false;
  const std::uint32_t index = seen(word, hash, added);
  if (!added) return index;
  text_ += word;
  offsets_.push_back(static_cast<std::uint32_t>(text_.size()));
  return index;
}

std::optional<std::uint32_t> PhraseWords::add(std::string_view word) {
  std::string composed;
  const std::optional<std::string_view> kept = keptForm(word, composed);
  if (!kept) return std::nullopt;
  return addKept(*kept, hashOf(*kept));
}

void PhraseWords::addAll(std::span<const std::string_view> words) {
  // A few at a time: each one's slot is asked for before the first of them is placed.
  constexpr std::size_t kAhead = 16;
  std::array<std::string, kAhead> composed;
  std::array<std::optional<std::string_view>, kAhead> kept;
  std::array<std::uint32_t, kAhead> hashes{};
  for (std::size_t from = 0; from < words.size(); from += kAhead) {
    const std::size_t count = std::min(kAhead, words.size() - from);
    for (std::size_t i = 0; i < count; ++i) {
      kept[i] = keptForm(words[from + i], composed[i]);
      if (!kept[i]) continue;
      hashes[i] = hashOf(*kept[i]);
      if (!slots_.empty()) __builtin_prefetch(&slots_[slotOf(hashes[i])]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (kept[i]) addKept(*kept[i], hashes[i]);
    }
  }
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A word of a list's lines made ready to be added, in 16 bytes: where its kept form is in its
// stretch's lines, or in the forms kept aside (kAside), its hash, and the slot it took when it
// was new (else kNotNew).
struct PreparedWord {
  std::uint32_t at;
  std::uint32_t size;
  std::uint32_t hash;
  std::uint32_t slot;
};
constexpr std::uint32_t kAside = std::uint32_t{1} << 31;
constexpr std::uint32_t kNotNew = UINT32_MAX;

// The words are shared out among the threads by the top bits of their hashes.
constexpr unsigned kPartBits = 6;
constexpr std::size_t kParts = std::size_t{1} << kPartBits;

// What a stretch of the lines gave.
struct LinesStretch {
  std::string_view lines;
  std::vector<PreparedWord> words;
  // The kept forms that are not as in the lines, one after another (a word's text is null
  // and its slot where its form begins here until they are all made).
  std::string composed;
  // Its words by part, each part's in order: part p's from byPart[partStart[p]] to
  // byPart[partStart[p + 1]].
  std::vector<std::uint32_t> byPart;
  std::array<std::uint32_t, kParts + 1> partStart{};
  std::size_t lineCount = 0;
  NotUtf8Lines notUtf8;  // the first counted from the stretch's first line, as 1
  std::size_t newWords = 0;
  std::size_t newBytes = 0;

  std::string_view textOf(const PreparedWord& word) const {
    if ((word.size & kAside) != 0)
      return std::string_view(composed).substr(word.at, word.size & ~kAside);
    return lines.substr(word.at, word.size);
  }
};

}  // namespace

void PhraseWords::addLinesSideBySide(std::string_view lines, std::size_t& lineNumber,
                                     NotUtf8Lines& notUtf8, const WordFilter& keep,
                                     SideBySide& side) {
  // The stretches: about as long each, each ending after a LF (or at the end).
  const std::size_t count = std::max<std::size_t>(
      1, std::min<std::size_t>(std::size_t{side.threads()} * 4, lines.size() / 4096));
  std::vector<LinesStretch> stretches(count);
  std::size_t from = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t to = k + 1 == count ? lines.size() : std::max(from, lines.size() * (k + 1) / count);
    if (to < lines.size()) {
      const std::size_t lf = lines.find('\n', to == 0 ? 0 : to - 1);
      to = lf == std::string_view::npos ? lines.size() : lf + 1;
    }
    stretches[k].lines = lines.substr(from, to - from);
    from = to;
  }
  const bool first = lineNumber == 1;
  // Their room is made here, at most a word a line, so that the memory the threads use is this
  // thread's, used again for the next block, and its pages are taken by this thread (taken by
  // all the threads at once, each would wait on the others for the system's map of them).
  side.run(count, [&](std::size_t k) {
    stretches[k].lineCount = static_cast<std::size_t>(
        std::count(stretches[k].lines.begin(), stretches[k].lines.end(), '\n'));
  });
  for (LinesStretch& stretch : stretches) {
    stretch.words.resize(stretch.lineCount + 1);
    stretch.words.clear();
    stretch.byPart.resize(stretch.lineCount + 1);
    stretch.byPart.clear();
    stretch.composed.reserve(stretch.lines.size());  // taken as words need it: few do
    stretch.lineCount = 0;
  }
  side.run(count, [&](std::size_t k) {
    LinesStretch& stretch = stretches[k];
    std::string_view rest = stretch.lines;
    std::string composed;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      std::string_view text = rest.substr(0, lf);
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
      ++stretch.lineCount;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (text.size() > kLongestListLine) continue;
      if (first && k == 0 && stretch.lineCount == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
      }
      const std::string_view line = trimmed(text);
      if (line.empty()) continue;
      if (!wellFormedUtf8(line)) {
        if (stretch.notUtf8.count++ == 0) stretch.notUtf8.first = stretch.lineCount;
        continue;
      }
      if (keep && !keep(line)) continue;
      std::optional<std::string_view> kept = keptForm(line, composed);
      if (!kept) continue;
      const std::uint32_t hash = hashOf(*kept);
      ++stretch.partStart[(hash >> (32 - kPartBits)) + 1];
      if (kept->data() == composed.data()) {
        stretch.words.push_back(PreparedWord{static_cast<std::uint32_t>(stretch.composed.size()),
                                             static_cast<std::uint32_t>(kept->size()) | kAside,
                                             hash, kNotNew});
        stretch.composed += composed;
      } else {
        stretch.words.push_back(
            PreparedWord{static_cast<std::uint32_t>(kept->data() - stretch.lines.data()),
                         static_cast<std::uint32_t>(kept->size()), hash, kNotNew});
      }
    }
    for (std::size_t part = 0; part < kParts; ++part) {
      stretch.partStart[part + 1] += stretch.partStart[part];
    }
    std::array<std::uint32_t, kParts> next{};
    std::copy_n(stretch.partStart.begin(), kParts, next.begin());
    stretch.byPart.resize(stretch.words.size());
    for (std::uint32_t at = 0; at < stretch.words.size(); ++at) {
      stretch.byPart[next[stretch.words[at].hash >> (32 - kPartBits)]++] = at;
    }
  });
  std::vector<std::size_t> firstWord(count + 1, 0);  // each stretch's, numbered in order
  for (std::size_t k = 0; k < count; ++k) {
    const LinesStretch& stretch = stretches[k];
    if (stretch.notUtf8.count != 0) {
      if (notUtf8.count == 0) notUtf8.first = lineNumber + stretch.notUtf8.first - 1;
      notUtf8.count += stretch.notUtf8.count;
    }
    lineNumber += stretch.lineCount;
    firstWord[k + 1] = firstWord[k] + stretch.words.size();
  }
  const std::size_t prepared = firstWord[count];
  const std::size_t base = size();
  // The offsets are 32 bits: where so many words could take the texts or their count past
  // them, the words are added one by one, each checked as add() checks it.
  if (side.threads() == 1 || text_.size() + lines.size() > UINT32_MAX ||
      2 * (base + prepared + 1) >= UINT32_MAX || slots_.size() >= UINT32_MAX) {
    for (const LinesStretch& stretch : stretches) {
      for (const PreparedWord& word : stretch.words) addKept(stretch.textOf(word), word.hash);
    }
    return;
  }
  if (slots_.size() < 2 * (base + prepared + 1)) growSlots(slotsFor(base + prepared));
  // The lookup's pages are taken from the system as they are first written to: taken by all
  // the threads at once, each would wait on the others for the system's map of them. Once the
  // words met fill a good part of the lookup (so that its pages are not taken for a lookup that
  // a list of a few words many times leaves nearly empty), they are taken first, each thread
  // those of a stretch of its own.
  if (slots_.size() <= 8 * (base + prepared)) slots_.touch(side);
  // A word new here takes a slot for its number among the prepared ones (after the words
  // before), put right once every word's number is known.
  const auto textOf = [&](std::uint32_t index) {
    if (index < base) return (*this)[index];
    const std::size_t number = index - base;
    const std::size_t k = static_cast<std::size_t>(
        std::upper_bound(firstWord.begin(), firstWord.end(), number) - firstWord.begin() - 1);
    return stretches[k].textOf(stretches[k].words[number - firstWord[k]]);
  };
  side.run(kParts, [&](std::size_t part) {
    for (std::size_t k = 0; k < count; ++k) {
      LinesStretch& stretch = stretches[k];
      for (std::uint32_t i = stretch.partStart[part]; i < stretch.partStart[part + 1]; ++i) {
        const std::uint32_t at = stretch.byPart[i];
        PreparedWord& word = stretch.words[at];
        const std::uint64_t mine =
            (std::uint64_t{word.hash} << 32) | (base + firstWord[k] + at + 1);
        std::size_t slot = slotOf(word.hash);
        for (;;) {
          std::atomic_ref<std::uint64_t> entry(slots_[slot]);
          std::uint64_t held = entry.load(std::memory_order_acquire);
          if (held == 0) {
            if (!entry.compare_exchange_strong(held, mine, std::memory_order_acq_rel)) continue;
            word.slot = static_cast<std::uint32_t>(slot);
            break;
          }
          if (static_cast<std::uint32_t>(held >> 32) == word.hash &&
              textOf(static_cast<std::uint32_t>(held) - 1) == stretch.textOf(word)) {
            break;
          }
          slot = slot + 1 == slots_.size() ? 0 : slot + 1;
        }
      }
    }
  });
  // The new words numbered in order, their texts and offsets put in place side by side.
  std::vector<std::size_t> newBefore(count + 1, 0);
  std::vector<std::size_t> bytesBefore(count + 1, text_.size());
  side.run(count, [&](std::size_t k) {
    LinesStretch& stretch = stretches[k];
    for (const PreparedWord& word : stretch.words) {
      if (word.slot == kNotNew) continue;
      ++stretch.newWords;
      stretch.newBytes += word.size & ~kAside;
    }
  });
  for (std::size_t k = 0; k < count; ++k) {
    newBefore[k + 1] = newBefore[k] + stretches[k].newWords;
    bytesBefore[k + 1] = bytesBefore[k] + stretches[k].newBytes;
  }
  offsets_.resize(base + 1 + newBefore[count]);
  text_.resize(bytesBefore[count]);
  side.run(count, [&](std::size_t k) {
    std::size_t index = base + newBefore[k];
    std::size_t at = bytesBefore[k];
    for (const PreparedWord& word : stretches[k].words) {
      if (word.slot == kNotNew) continue;
      const std::string_view text = stretches[k].textOf(word);
      std::memcpy(text_.data() + at, text.data(), text.size());
      at += text.size();
      offsets_[index + 1] = static_cast<std::uint32_t>(at);
      slots_[word.slot] = (std::uint64_t{word.hash} << 32) | (index + 1);
      ++index;
    }
  });
}

namespace {

// The words of a list's lines, in blocks of whole lines whatever the list is (a device that
// never ends, a line without end), so that memory holds the words and one block.
void addLines(LineReader& lines, PhraseWords& words, NotUtf8Lines& notUtf8,
              const WordFilter& keep) {
  // Handed on a few at a time, so that their lookups wait on memory side by side: the lines
  // kept stay valid while the next is at hand without reading.
  std::array<std::string_view, 32> kept;
  std::size_t pending = 0;
  std::string_view text;
  bool tooLong = false;
  for (std::size_t lineNumber = 1;; ++lineNumber) {
    if (!lines.nextAtHand(text, tooLong)) {
      words.addAll(std::span(kept).first(pending));
      pending = 0;
      if (!lines.next(text, tooLong)) break;
    }
    if (lineNumber == 1 && text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
    }
    const std::string_view line = trimmed(text);
    if (line.empty() || tooLong) continue;
    if (!wellFormedUtf8(line)) {
      if (notUtf8.count++ == 0) notUtf8.first = lineNumber;
      continue;
    }
    if (keep && !keep(line)) continue;
    kept[pending++] = line;
    if (pending == kept.size()) {
      words.addAll(kept);
      pending = 0;
    }
  }
  words.addAll(std::span(kept).first(pending));
}

// Room in `words` for the words of the whole file `fd` as its first block `first` promises
// them (its lines as long on average), so that its lookup is made once at its size rather than
// grown again and again. Nothing for a file of unknown size.
void reserveForFile(int fd, std::string_view first, PhraseWords& words) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || first.empty()) return;
  const auto bytes = static_cast<std::size_t>(file.st_size);
  const auto lines = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\n')) + 1;
  // At most one word for every two bytes, whatever the first block says.
  const std::size_t count = std::min(bytes / 2 + 1, bytes / first.size() * lines + lines);
  // The room is only asked for: the lookup's pages take memory as words are written to them,
  // the texts' as they are added (a list of one word many times takes little). Where a limit
  // of the address space leaves no room for it, the list grows as it is read.
  try {
    words.reserve(words.size() + count, bytes);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void addListWords(std::string_view list, PhraseWords& words, NotUtf8Lines& notUtf8,
                  const WordFilter& keep) {
  LineReader lines(list, kLongestListLine);
  addLines(lines, words, notUtf8, keep);
}

namespace {

bool isAsciiText(std::string_view word) {
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool hasSmallLetter(std::string_view word) {
  if (isAsciiText(word)) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  }
  return text::capitalLetters(word) != text::composed(word);
}

bool hasCapitalLetter(std::string_view word) {
  if (isAsciiText(word)) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  }
  return text::smallLetters(word) != text::composed(word);
}

}  // namespace

namespace {

// What a pass over a stretch of a list's words found for the words that would join it.
struct LetterFinds {
  std::unordered_set<std::string> had;  // the wanted letters that words of the list have
  bool small = false;                   // a word has small letters
  bool capital = false;                 // a word has capitals
};

// The words of `words` from `begin` to `end` whose letters are `wanted` (of lengths that are
// bits of `lengths`), and whether they have small letters and capitals.
void findLetters(const PhraseWords& words, std::size_t begin, std::size_t end,
                 const std::unordered_set<std::string>& wanted, std::uint64_t lengths,
                 LetterFinds& finds) {
  std::string folded;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string_view word = words[i];
    if (!finds.small) {
      finds.small = hasSmallLetter(word);
      finds.capital = finds.capital || hasCapitalLetter(word);
    }
    if (isAsciiText(word)) {
      // The common case folded in place, without making a string for each word.
      folded.clear();
      for (const char c : word) {
        if (c >= 'a' && c <= 'z') folded += c;
        if (c >= 'A' && c <= 'Z') folded += static_cast<char>(c + ('a' - 'A'));
      }
    } else {
      folded = text::foldedLetters(word);
    }
    const std::uint64_t length = std::uint64_t{1} << std::min<std::size_t>(folded.size(), 63);
    if ((lengths & length) != 0 && wanted.count(folded) != 0) finds.had.insert(folded);
  }
}

}  // namespace

std::size_t addWordsTheListLacks(PhraseWords& words, const std::vector<std::string>& candidates,
                                 const WordFilter& keep, SideBySide* side) {
  // The letters of the candidates, and which lengths they have, so that a word of the list of
  // another length is passed over without looking it up.
  std::unordered_set<std::string> wanted;
  std::uint64_t lengths = 0;
  for (const std::string& candidate : candidates) {
    if (keep && !keep(candidate)) continue;
    std::string folded = text::foldedLetters(candidate);
    if (folded.empty()) continue;
    lengths |= std::uint64_t{1} << std::min<std::size_t>(folded.size(), 63);
    wanted.insert(std::move(folded));
  }
  if (wanted.empty()) return 0;
  // The list's words are looked through side by side, in stretches, when it is long.
  constexpr std::size_t kLeast = 1 << 16;
  constexpr std::size_t kPerThread = 4;
  std::vector<LetterFinds> finds(
      side != nullptr && words.size() / 2 >= kLeast ? side->threads() * kPerThread : 1);
  SideBySide alone(1);
  (finds.size() > 1 ? *side : alone).run(finds.size(), [&](std::size_t piece) {
    findLetters(words, words.size() * piece / finds.size(),
                words.size() * (piece + 1) / finds.size(), wanted, lengths, finds[piece]);
  });
  // A list without small letters (the words file of "A") writes its words in capitals: so do the
  // words that join it. (A list with no capital either tells nothing: it is taken as written.)
  bool small = false;
  bool capital = false;
  std::unordered_set<std::string> had;
  for (LetterFinds& found : finds) {
    small = small || found.small;
    capital = capital || found.capital;
    had.merge(found.had);
  }
  std::size_t added = 0;
  for (const std::string& candidate : candidates) {
    if (keep && !keep(candidate)) continue;
    const std::string folded = text::foldedLetters(candidate);
    if (folded.empty() || had.count(folded) != 0) continue;
    const std::size_t before = words.size();
    words.add(!small && capital ? text::capitalLetters(candidate) : candidate);
    added += words.size() - before;
  }
  return added;
}

namespace {

// The size of `fd` when it is a regular file.
std::optional<std::size_t> regularFileSize(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(file.st_size);
}

// The words of a list file's lines, added side by side a block of whole lines at a time. A
// line longer than the block holds is longer than a word may be: it is passed to its LF.
void addLinesSideBySide(int fd, const std::string& name, PhraseWords& words, NotUtf8Lines& notUtf8,
                        const WordFilter& keep, const ListReading& reading, SideBySide& side) {
  const std::size_t size = std::max(reading.block, kLongestListLine + 2);
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::size_t held = 0;
  std::size_t lineNumber = 1;
  bool passing = false;  // the rest of a line too long is still to be passed
  bool atEnd = false;
  bool reserve = !keep;  // room for the words as the first block promises them
  while (!atEnd) {
    const ReadResult read = readSome(fd, buffer.get() + held, size - held);
    if (read.error != 0) throw std::system_error(read.error, std::generic_category(), name);
    atEnd = read.count == 0;
    held += read.count;
    std::string_view text(buffer.get(), held);
    if (reserve) {
      reserveForFile(fd, text, words);
      reserve = false;
    }
    if (passing) {
      const std::size_t lf = text.find('\n');
      if (lf == std::string_view::npos && !atEnd) {
        held = 0;
        continue;
      }
      passing = false;
      text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    // Whole lines, or all at the end.
    std::size_t whole = atEnd ? text.size() : text.rfind('\n') + 1;
    if (!atEnd && whole == 0 && text.size() == size) {
      // A line of the whole block, too long: counted as a line and passed.
      ++lineNumber;
      passing = true;
      held = 0;
      continue;
    }
    if (whole != 0)
      words.addLinesSideBySide(text.substr(0, whole), lineNumber, notUtf8, keep, side);
    const std::size_t rest = text.size() - whole;
    std::memmove(buffer.get(), text.data() + whole, rest);
    held = rest;
  }
}

}  // namespace

// A filter leaves most lines out at their first letters, so that each is little work: a file
// is shared out when it is this many times longer than one without.
constexpr std::size_t kFilteredLeast = 16;

void addListFileWords(const std::filesystem::path& file, PhraseWords& words, NotUtf8Lines& notUtf8,
                      const WordFilter& keep, ListReading reading) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) throw std::system_error(errno, std::generic_category(), file.string());
  if (const std::optional<std::size_t> bytes = regularFileSize(fd.get());
      bytes && *bytes >= (keep ? kFilteredLeast * reading.least : reading.least)) {
    SideBySide own(reading.threads);
    SideBySide& side = reading.side != nullptr ? *reading.side : own;
    if (side.threads() > 1) {
      addLinesSideBySide(fd.get(), file.string(), words, notUtf8, keep, reading, side);
      return;
    }
  }
  LineReader lines(fd.get(), kLongestListLine, file.string());
  if (!keep) reserveForFile(fd.get(), lines.ahead(), words);
  addLines(lines, words, notUtf8, keep);
}

std::size_t addWordsFileWords(ByteSource& source, PhraseWords& words, const WordFilter& keep) {
  WordsFileReader reader(source);
  std::string item;
  std::string utf8;
  std::size_t items = 0;
  while (!reader.atEnd() && reader.readItem(item)) {
    ++items;
    if (item.size() >= WordsFileReader::kKeptLength) continue;
    utf8.clear();
    text::appendCodePage437AsUtf8(utf8, item);
    if (!keep || keep(utf8)) words.add(utf8);
  }
  return items;
}

}  // namespace digilex::words
