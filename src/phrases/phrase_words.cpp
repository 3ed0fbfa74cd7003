#include "phrases/phrase_words.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "text/code_page_437.h"
#include "text/word_characters.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

bool wellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!text::nextUtf8(text, at)) {
      return false;
    }
  }
  return true;
}

// FNV-1a: short words, and no allocation.
std::uint32_t hashOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The part of a hash kept beside a slot: its top byte (the slot is found by the bottom bits).
std::uint8_t tagOf(std::uint32_t hash) {
  return static_cast<std::uint8_t>(hash >> 24);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

void PhraseWords::growSlots(std::size_t size) {
  std::vector<std::uint32_t> grown(size, 0);
  std::vector<std::uint8_t> tags(size, 0);
  const std::size_t mask = grown.size() - 1;
  for (std::size_t index = 0; index < this->size(); ++index) {
    const std::uint32_t hash = hashOf((*this)[index]);
    std::size_t slot = hash & mask;
    while (grown[slot] != 0) slot = (slot + 1) & mask;
    grown[slot] = static_cast<std::uint32_t>(index + 1);
    tags[slot] = tagOf(hash);
  }
  slots_ = std::move(grown);
  tags_ = std::move(tags);
}

namespace {

// The slots for `count` words: a power of two, at least twice as many.
std::size_t slotsFor(std::size_t count) {
  std::size_t size = 1024;
  while (size < 2 * (count + 1)) size *= 2;
  return size;
}

}  // namespace

void PhraseWords::reserve(std::size_t count, std::size_t bytes) {
  offsets_.reserve(count + 1);
  text_.reserve(bytes);
  const std::size_t size = slotsFor(std::max(count, this->size()));
  if (size > slots_.size()) growSlots(size);
}

void PhraseWords::freeLookup() {
  // Swapped out, not assigned {}: that would keep their room.
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<std::uint8_t>().swap(tags_);
}

std::uint32_t PhraseWords::seen(std::string_view word, bool& added) {
  // A slot holds a word's index + 1 (0: free) and, beside it, the top byte of the word's hash,
  // so that a text is compared only when those agree: 5 bytes a slot, the hashes worked out
  // again when the slots grow.
  if (slots_.size() < 2 * (size() + 1)) growSlots(slotsFor(size()));
  const std::uint32_t hash = hashOf(word);
  const std::uint8_t tag = tagOf(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != 0) {
    const std::uint32_t index = slots_[slot] - 1;
    if (tags_[slot] == tag && (*this)[index] == word) {
      added = false;
      return index;
    }
    slot = (slot + 1) & mask;
  }
  slots_[slot] = static_cast<std::uint32_t>(size() + 1);
  tags_[slot] = tag;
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
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t hash = hashOf(word);
  for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t index = slots_[slot] - 1;
    if (tags_[slot] == tagOf(hash) && (*this)[index] == word) return index;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> PhraseWords::add(std::string_view word) {
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (holdsBlankOrControl(word, ascii)) return std::nullopt;
  // One spelling of a word however its letters were composed (città with one character for the
  // à, or with a and its accent).
  std::string composed;
  if (!ascii) {
    composed = text::composed(word);
    word = composed;
  }
  // The offsets are 32 bits: a list of more than 4 GB of words is cut there.
  if (word.empty() || text_.size() + word.size() > UINT32_MAX || size() == UINT32_MAX - 1) {
    return std::nullopt;
  }
  // The hash slot is taken for the span added right below.
  bool added = false;
  const std::uint32_t index = seen(word, added);
  if (!added) return index;
  text_ += word;
  offsets_.push_back(static_cast<std::uint32_t>(text_.size()));
  return index;
}

namespace {

// No word is this long; a longer line of a list is left out unread.
constexpr std::size_t kLongestListLine = 4096;

// The lines of `text`, which ends at a line's end (or the list's), numbered on from
// `lineNumber`.
void addLines(std::string_view text, std::size_t& lineNumber, PhraseWords& words,
              NotUtf8Lines& notUtf8, const WordFilter& keep) {
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.size() > kLongestListLine) continue;
    if (!wellFormedUtf8(line)) {
      if (notUtf8.count++ == 0) notUtf8.first = lineNumber;
      continue;
    }
    if (!keep || keep(line)) words.add(line);
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void addListWords(std::string_view list, PhraseWords& words, NotUtf8Lines& notUtf8,
                  const WordFilter& keep) {
  if (list.starts_with(kByteOrderMark)) list.remove_prefix(kByteOrderMark.size());
  std::size_t lineNumber = 0;
  addLines(list, lineNumber, words, notUtf8, keep);
}

std::size_t addWordsTheListLacks(PhraseWords& words, const std::vector<std::string>& candidates,
                                 const WordFilter& keep) {
  // The letters of the candidates, and which lengths they have, so that a word of the list of
  // another length is passed over without folding it.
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
  std::unordered_set<std::string> had;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    std::string folded = text::foldedLetters(word);
    const std::uint64_t length = std::uint64_t{1} << std::min<std::size_t>(folded.size(), 63);
    if ((lengths & length) != 0 && wanted.count(folded) != 0) had.insert(std::move(folded));
  }
  std::size_t added = 0;
  for (const std::string& candidate : candidates) {
    if (keep && !keep(candidate)) continue;
    const std::string folded = text::foldedLetters(candidate);
    if (folded.empty() || had.count(folded) != 0) continue;
    const std::size_t before = words.size();
    words.add(candidate);
    added += words.size() - before;
  }
  return added;
}

void addListFileWords(const std::filesystem::path& file, PhraseWords& words, NotUtf8Lines& notUtf8,
                      const WordFilter& keep) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) throw std::system_error(errno, std::generic_category(), file.string());
  // Read in blocks, whole lines handed on, so that memory holds the words and one block
  // whatever the file is (a device that never ends, a line without end).
  constexpr std::size_t kBlock = 64 * 1024;
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  std::size_t kept = 0;  // the start of a line carried over from the block before
  std::size_t lineNumber = 0;
  bool first = true;
  bool passingLongLine = false;
  for (;;) {
    const ReadResult read = readSome(fd.get(), buffer.get() + kept, kBlock - kept);
    if (read.error != 0)
      throw std::system_error(read.error, std::generic_category(), file.string());
    const std::size_t got = read.count;
    std::string_view text(buffer.get(), kept + got);
    if (std::exchange(first, false) && text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
    }
    if (got == 0) {
      if (!passingLongLine) addLines(text, lineNumber, words, notUtf8, keep);
      break;
    }
    if (passingLongLine) {
      const std::size_t end = text.find('\n');
      if (end == std::string_view::npos) {
        kept = 0;
        continue;
      }
      passingLongLine = false;
      ++lineNumber;
      text.remove_prefix(end + 1);
    }
    const std::size_t lastEnd = text.rfind('\n');
    const std::string_view whole =
        lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
    addLines(whole, lineNumber, words, notUtf8, keep);
    std::string_view rest = text.substr(whole.size());
    if (rest.size() > kLongestListLine) {
      passingLongLine = true;
      rest = {};
    }
    if (!rest.empty()) std::memmove(buffer.get(), rest.data(), rest.size());
    kept = rest.size();
  }
}

void addWordsFileWords(ByteSource& source, PhraseWords& words, const WordFilter& keep) {
  WordsFileReader reader(source);
  std::string item;
  std::string utf8;
  while (!reader.atEnd() && reader.readItem(item)) {
    if (item.size() >= WordsFileReader::kKeptLength) continue;
    utf8.clear();
    text::appendCodePage437AsUtf8(utf8, item);
    if (!keep || keep(utf8)) words.add(utf8);
  }
}

}  // namespace digilex::words
