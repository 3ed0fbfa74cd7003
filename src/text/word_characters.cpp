/*
 * Rewrites UTF-8 words in composed, small, capital or folded form, and sorts single characters
 * into classes. For case and folding, pure ASCII is handled byte by byte; other text is decoded by
 * forEachCharacter and encoded again with appendUtf8. The case functions compose first, so that a
 * letter and its accent are mapped as one; folding skips that step and relies on foldedLetter,
 * which in turn asks isLetter here. Nothing is kept between calls.
 */
#include "text/word_characters.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "text/code_page_437.h"
#include "text/letter_folding.h"

namespace digilex::text {

namespace {

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The characters of well-formed UTF-8 `text`, one by one.
template <typename Each>
void forEachCharacter(std::string_view text, Each each) {
  // The loop has no step of its own: nextUtf8 takes the position by reference and moves it by at
  // least one byte.
  for (std::size_t at = 0; at < text.size();) {
    // Not UTF-8 moves on by a byte: the callers take only well-formed text.
    if (const auto c = nextUtf8(text, at)) each(*c);
  }
}

}  // namespace

std::string composed(std::string_view text) {
  // Below U+0300, where the combining marks begin (lead byte 0xCC), every character is in its
  // composed form and none composes with another: most words of a European list are as given.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0xCC; })) {
    // The letter à as C3 A0 returns here; a followed by U+0300 is 61 CC 80 and goes on to be
    // composed.
    return std::string(text);
  }
  utf8proc_uint8_t* result = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &result,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // utf8proc_map allocates the result with malloc, so it is freed with free, even if building the
  // string throws.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
  // A negative length is an error code; the text is then returned as it came, uncomposed.
  if (length < 0) return std::string(text);
  return std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
}

std::string smallLetters(std::string_view text) {
  if (isAscii(text)) {
    std::string small(text);
    for (char& c : small) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return small;
  }
  std::string small;
  small.reserve(text.size());
  // The composed temporary lives until the whole call ends, so the view into it stays valid.
  forEachCharacter(composed(text), [&](char32_t c) {
    appendUtf8(small, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  });
  return small;
}

std::string capitalLetters(std::string_view text) {
  if (isAscii(text)) {
    std::string capitals(text);
    for (char& c : capitals) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    return capitals;
  }
  std::string capitals;
  forEachCharacter(composed(text), [&](char32_t c) {
    appendUtf8(capitals, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
  });
  return capitals;
}

std::string foldedLetters(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  if (isAscii(text)) {
    for (const char c : text) {
      if (c >= 'a' && c <= 'z') folded += c;
      if (c >= 'A' && c <= 'Z') folded += static_cast<char>(c + ('a' - 'A'));
    }
    return folded;
  }
  // Both spellings of à give a: the composed one through its base letter, the other because its
  // separate mark is no letter and is dropped.
  forEachCharacter(text, [&](char32_t c) {
    if (const auto letter = foldedLetter(c)) appendUtf8(folded, *letter);
  });
  return folded;
}

bool isBlank(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool isLetter(char32_t c) {
  // Setting bit 0x20 turns A (0x41) into a (0x61), while @ becomes 0x60 and [ becomes 0x7B, just
  // outside the range.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  if (c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool isMark(char32_t c) {
  if (c < 0x80 || c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      return true;
    default:
      return false;
  }
}

bool isControl(char32_t c) {
  // Overlaps isBlank: tab, line feed and U+0085, among others, are in both classes.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace digilex::text
