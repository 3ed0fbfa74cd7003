/*
 * Builds messages by appending: text from outside goes through shownText as it enters, so a
 * finished Message can join another as it is.
 */
#include "text/message.h"

#include <cerrno>
#include <system_error>

#include "text/shown_text.h"

namespace digilex::text {

Message Message::own(std::string_view words) {
  Message message;
  message.text_ = words;
  return message;
}

Message& Message::operator<<(const Outside& outside) {
  text_ += shownText(outside.text, outside.limit);
  return *this;
}

Message& Message::operator<<(const Message& part) {
  text_ += part.text_;
  return *this;
}

Message systemWording(int errnoValue) {
  // The generic wording of 0 would speak of success, so a failure that left errno at 0 reads as an
  // input/output error.
  return Message::own(std::generic_category().message(errnoValue != 0 ? errnoValue : EIO));
}

Message fileError(std::string_view path, int errnoValue) {
  return Message() << shown(path) << ": " << systemWording(errnoValue);
}

}  // namespace digilex::text
