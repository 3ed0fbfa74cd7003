#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace digilex::text {

// A piece of a message that came from outside the program: a path, a word, a line, a number as
// typed, an argument, a keymap's or a model's text. Put into a Message, it is shown by shownText
// (at most `limit` bytes of it).
struct Outside {
  std::string_view text;
  std::size_t limit;
};

inline constexpr std::size_t kWhole = std::string_view::npos;

// `text` from outside, whole (a path, an argument) or cut after `limit` bytes (a line).
inline Outside shown(std::string_view text, std::size_t limit = kWhole) {
  return Outside{text, limit};
}

// The one way the program's messages are made: its own words as they are, and each piece from
// outside shown by shownText as it is put in, once, so that no message can steer the terminal
// and none shows a piece escaped twice. Only a string literal, a number, an Outside or another
// Message can be put in: a std::string cannot, since it may hold anything; words the program
// makes at run time (the system's wording of an error, an option's name) go in by own().
class Message {
 public:
  Message() = default;
  template <std::size_t N>
  Message(const char (&words)[N]) : text_(words, N - 1) {}  // NOLINT: a literal is a message

  // The program's own words made at run time: never bytes from outside.
  static Message own(std::string_view words);

  template <std::size_t N>
  Message& operator<<(const char (&words)[N]) {
    text_.append(words, N - 1);
    return *this;
  }
  Message& operator<<(const Outside& outside);
  Message& operator<<(const Message& part);
  // A count or a line number, in decimal.
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Message& operator<<(
      Number number) {
    text_ += std::to_string(number);
    return *this;
  }

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  bool operator==(const Message&) const = default;

 private:
  std::string text_;
};

// The system's wording of an errno value ("No such file or directory"; EIO's for 0).
Message systemWording(int errnoValue);

// "PATH: <the system's wording of errnoValue>".
Message fileError(std::string_view path, int errnoValue);

// A failure whose message is made as above: what() is the message.
class MessageError : public std::exception {
 public:
  explicit MessageError(Message message) : message_(std::move(message)) {}
  const Message& message() const { return message_; }
  const char* what() const noexcept override { return message_.text().c_str(); }

 private:
  Message message_;
};

}  // namespace digilex::text
