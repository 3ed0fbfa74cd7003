#pragma once

// The item rules of the words file as they read, character by character, with no buffer and no
// bound on an item: the reference the reader and its block scan are checked against.

#include <string>
#include <utility>

namespace digilex::words {

// The rules as they read, with no buffer and no bound on an item.
class PlainReader {
 public:
  explicit PlainReader(std::string data) : data_(std::move(data)) {}

  bool atEnd() { return peek() < 0; }

  bool readItem(std::string& item) {
    while (peek() == ' ') get();
    if (peek() < 0) return false;
    item.clear();
    if (peek() == '"') {
      get();
      for (int c = get(); c >= 0 && c != '"'; c = get()) item += static_cast<char>(c);
      while (peek() == ' ') get();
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
        if (peek() == '\n') get();
        break;
      }
      if (c == '\n') {
        while (peek() == '\n') get();
        if (peek() == '\r') get();
        continue;
      }
      collected += static_cast<char>(c);
    }
    const std::size_t first = collected.find_first_not_of(" \t");
    collected = first == std::string::npos ? std::string() : collected.substr(first);
    const std::size_t last = collected.find_last_not_of(' ');
    collected = last == std::string::npos ? std::string() : collected.substr(0, last + 1);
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
    if (ended_ || at_ >= data_.size() || data_[at_] == '\x1a') {
      ended_ = true;
      return -1;
    }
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

}  // namespace digilex::words
