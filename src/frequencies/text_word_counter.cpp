#include "frequencies/text_word_counter.h"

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
