// The reader against a plain reading of the item rules, character by character and with every
// item kept whole, on random data made of the characters the rules care about.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "words/words_file_reader.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// The rules as they read, with no buffer and no bound on an item.
class PlainReader {
 public:
  explicit PlainReader(std::string data) : data_(std::move(data)) {}

  // Not const: peek steps over code 0 and may set ended_.
  bool atEnd() { return peek() < 0; }

  // Returns false, leaving item as it was, only when nothing but blanks is left. An empty item, as
  // between two commas, is a true result.
  bool readItem(std::string& item) {
    while (peek() == ' ') get();
    if (peek() < 0) return false;
    item.clear();
    if (peek() == '"') {
      get();
      // Commas and line ends are plain text between quotes; without a closing quote the item runs
      // to the end of the data.
      for (int c = get(); c >= 0 && c != '"'; c = get()) item += static_cast<char>(c);
      while (peek() == ' ') get();
      // At most one separator is taken. Anything else stays for the next item: "A"B reads as A,
      // then B.
      if (peek() == ',') {
        get();
      } else if (peek() == '\r') {
        get();
        if (peek() == '\n') get();
      }
      return true;
    }
    std::string collected;
    for (int c = peek(); c >= 0; c = peek()) {
      get();
      if (c == ',') break;
      if (c == '\r') {
        // peek drops code 0, so CR, code 0, LF still counts as one line end.
        if (peek() == '\n') get();
        break;
      }
      // A line feed not taken with a CR before it does not end the item: A, LF, B reads as AB. A
      // CR right after it is swallowed too.
      if (c == '\n') {
        while (peek() == '\n') get();
        if (peek() == '\r') get();
        continue;
      }
      collected += static_cast<char>(c);
    }
    // Tabs go only from the front: tab, A, tab, blank becomes A, tab.
    const std::size_t first = collected.find_first_not_of(" \t");
    collected = first == std::string::npos ? std::string() : collected.substr(first);
    const std::size_t last = collected.find_last_not_of(' ');
    collected = last == std::string::npos ? std::string() : collected.substr(0, last + 1);
    // A quote can come first here only after a tab or a line feed, as one at the start was handled
    // above. A comma has already ended such an item, even inside its quotes.
    if (!collected.empty() && collected[0] == '"') {
      const std::size_t close = collected.find('"', 1);
      collected = collected.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    item = collected;
    return true;
  }

 private:
  // The next character, code 0 dropped; -1 once the data has ended (at its end or a code 26).
  int peek() {
    while (!ended_ && at_ < data_.size() && data_[at_] == '\0') ++at_;
    // ended_ stays set, so nothing after a code 26 is ever read.
    if (ended_ || at_ >= data_.size() || data_[at_] == '\x1a') {
      ended_ = true;
      return -1;
    }
    // Without the cast a byte such as E8 could turn negative and pass for the end.
    return static_cast<unsigned char>(data_[at_]);
  }
  int get() {
    const int c = peek();
    if (c >= 0) ++at_;
    return c;
  }

  std::string data_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

template <class Reader>
std::vector<std::string> readAll(Reader& reader) {
  std::vector<std::string> items;
  std::string item;
  do {
    if (!reader.readItem(item)) break;
    // PlainReader keeps items whole, so both sides are cut to the same length before they are
    // compared.
    items.push_back(item.substr(0, WordsFileReader::kKeptLength));
  } while (!reader.atEnd());
  return items;
}

TEST(WordsFileReaderRules, AgreeWithAPlainReadingOfTheRules) {
  // A fixed seed repeats the same data on each run, so a failure can be reproduced.
  std::mt19937 random(2001);
  // The s suffix keeps the zeros, which would otherwise end the strings. The blank is listed twice
  // to come up more often.
  const std::string pieces[] = {"A",    "B",      "AB",   "CIAO", std::string(20, 'X'),
                                " ",    " ",      "\t",   "\"",   ",",
                                "\r",   "\n",     "\r\n", "\0"s,  "\x1a",
                                "\xe8", "\r\0\n"s};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 20000; ++round) {
    std::string data;
    for (int n = length(random); n > 0; --n) data += pieces[piece(random)];
    PlainReader plain(data);
    const std::vector<std::string> expected = readAll(plain);
    // The same data is read afresh with each block size, since the answer must not depend on where
    // a block ends, such as between CR and LF.
    for (const std::size_t block :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{20}}) {
      MemoryByteSource source(data, block);
      WordsFileReader reader(source);
      ASSERT_EQ(readAll(reader), expected)
          << ::testing::PrintToString(data) << " in blocks of " << block;
    }
  }
}

}  // namespace
}  // namespace digilex::words
