// The plain way to the phonecode task's phrases, the yardstick of the phrases benchmark: a trie
// of nodes over the digits of the dictionary's words, walked afresh from every place of every
// number, the phrases printed as they are found. It knows the phonecode keymap and the fallback
// rule only: a digit stands for itself where no word starts, and never after another.
//
// usage: phrases_plain_walk DICTIONARY < NUMBERS
#include <array>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
  std::array<std::unique_ptr<Node>, 10> children;
  std::vector<std::string> words;
};

// E=0, JNQ=1, RWX=2, DSY=3, FT=4, AM=5, CIV=6, BKU=7, LOP=8, GHZ=9.
int digitOf(char c) {
  static const std::string kKeys[] = {"e",  "jnq", "rwx", "dsy", "ft",
                                      "am", "civ", "bku", "lop", "ghz"};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int digit = 0; digit < 10; ++digit) {
    if (kKeys[digit].find(c) != std::string::npos) return digit;
  }
  return -1;
}

class Walk {
 public:
  explicit Walk(const Node& root) : root_(root) {}

  void print(const std::string& number) {
    number_ = number;
    digits_.clear();
    for (const char c : number) {
      if (c >= '0' && c <= '9') digits_ += c;
    }
    tokens_.clear();
    if (!digits_.empty()) walk(0, false);  // nothing to spell
  }

 private:
  void walk(std::size_t place, bool afterDigit) {
    if (place == digits_.size()) {
      std::cout << number_ << ':';
      for (const std::string& token : tokens_) std::cout << ' ' << token;
      std::cout << '\n';
      return;
    }
    bool found = false;
    const Node* node = &root_;
    for (std::size_t at = place; at < digits_.size(); ++at) {
      node = node->children[static_cast<std::size_t>(digits_[at] - '0')].get();
      if (node == nullptr) break;
      for (const std::string& word : node->words) {
        found = true;
        tokens_.push_back(word);
        walk(at + 1, false);
        tokens_.pop_back();
      }
    }
    if (!found && !afterDigit) {
      tokens_.push_back(std::string(1, digits_[place]));
      walk(place + 1, true);
      tokens_.pop_back();
    }
  }

  const Node& root_;
  std::string number_;
  std::string digits_;
  std::vector<std::string> tokens_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: phrases_plain_walk DICTIONARY < NUMBERS\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  std::ifstream dictionary(argv[1]);
  if (!dictionary) {
    std::cerr << "phrases_plain_walk: cannot read " << argv[1] << "\n";
    return 2;
  }
  Node root;
  for (std::string word; std::getline(dictionary, word);) {
    Node* node = &root;
    bool letters = false;
    for (const char c : word) {
      const int digit = digitOf(c);
      if (digit < 0) continue;
      letters = true;
      auto& child = node->children[static_cast<std::size_t>(digit)];
      if (!child) child = std::make_unique<Node>();
      node = child.get();
    }
    if (letters) node->words.push_back(word);
  }
  Walk walk(root);
  for (std::string number; std::getline(std::cin, number);) walk.print(number);
  return 0;
}
