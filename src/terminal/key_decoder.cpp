#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "screen/pc_keys.h"
#include "terminal/key_sequences.h"
#include "text/code_page_437.h"

namespace digilex::terminal {

namespace {

constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlS = 0x13;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kDelete = 0x7F;

bool isControl(unsigned char byte) {
  return byte < 0x20;
}
// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes of a control sequence.
bool isParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool isFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool startsTerminalString(unsigned char byte) {
  return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

std::string single(char code) {
  return std::string(1, code);
}

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<DescribedKey>& described) {
  for (const DescribedKey& key : described) {
    const std::string& sequence = key.sequence;
    const bool usable = sequence.size() >= 2 && sequence.size() <= kLongestDescribedKey + 1 &&
                        sequence[0] == '\x1b' && !key.key.empty() &&
                        std::all_of(sequence.begin() + 1, sequence.end(),
                                    [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (usable) described_.push_back(key);
  }
  const auto bySequence = [](const DescribedKey& a, const DescribedKey& b) {
    return a.sequence < b.sequence;
  };
  std::stable_sort(described_.begin(), described_.end(), bySequence);
  described_.erase(std::unique(described_.begin(), described_.end(),
                               [](const DescribedKey& a, const DescribedKey& b) {
                                 return a.sequence == b.sequence;
                               }),
                   described_.end());
  // A string that begins another one comes just before it, or before one that it also begins.
  std::vector<DescribedKey> kept;
  for (std::size_t i = 0; i < described_.size(); ++i) {
    const bool beginsNext =
        i + 1 < described_.size() && described_[i + 1].sequence.starts_with(described_[i].sequence);
    if (!beginsNext) kept.push_back(std::move(described_[i]));
  }
  described_ = std::move(kept);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& events) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // A byte that ends what was held is then decoded on its own, from between keys; the
    // second attempt always takes it.
    if (!decodeByte(byte, events)) decodeByte(byte, events);
  }
}

void KeyDecoder::flush(std::vector<InputEvent>& events) {
  if (state_ == State::Described) readDescribedBytesByTheRules(events);
  switch (state_) {
    case State::Escape:
    case State::StringEscape:  // not yet the end of a terminal string: the ESC key
      emit(screen::kEscapeKey, events);
      break;
    case State::ControlSequence:
    case State::SingleShift:
    case State::TerminalString:
      // ESC and one more byte, in one keystroke: Alt with that key.
      if (length_ == 0) {
        if (std::optional<std::string> key = altKey(introducer_)) emit(std::move(*key), events);
      }
      break;
    default:
      break;
  }
  drop();
}

bool KeyDecoder::decodeByte(unsigned char byte, std::vector<InputEvent>& events) {
  switch (state_) {
    case State::Text:
      return decodeText(byte, events);
    case State::Escape:
      return decodeAfterEscape(byte, events);
    case State::Described:
      return decodeDescribed(byte, events);
    case State::ControlSequence:
      return decodeControlSequence(byte, events);
    case State::LinuxFunctionKey:
      if (!isFinal(byte)) break;
      if (std::optional<std::string> key = linuxConsoleFunctionKey(static_cast<char>(byte))) {
        emit(std::move(*key), events);
      }
      drop();
      return true;
    case State::MouseReport:
      // The report's bytes are 32 plus a button or a position: never a control byte.
      if (isControl(byte)) break;
      if (--reportLeft_ == 0) drop();
      return true;
    case State::SingleShift:
      return decodeSingleShift(byte, events);
    case State::TerminalString:
      if (byte == kBell) {
        drop();
        return true;
      }
      if (byte == kEscape) {
        state_ = State::StringEscape;
        return true;
      }
      if (isControl(byte)) break;
      ++length_;
      return true;
    case State::StringEscape:
      if (byte == '\\') {
        drop();
        return true;
      }
      // Not the string's end: the string is dropped and the ESC begins what follows.
      drop();
      beginEscape();
      return decodeByte(byte, events);
    case State::Utf8:
      return decodeUtf8(byte, events);
  }
  drop();
  return false;
}

bool KeyDecoder::decodeText(unsigned char byte, std::vector<InputEvent>& events) {
  switch (byte) {
    case kCtrlC:
      events.push_back(InputEvent::breakEvent());
      return true;
    case kCtrlS:
      events.push_back(InputEvent::haltEvent());
      return true;
    case kEscape:
      beginEscape();
      return true;
    case kBackspace:
    case kDelete:
      emit(screen::kBackspaceKey, events);
      return true;
    case kTab:
      emit(single(screen::kTabCode), events);
      return true;
    case kCarriageReturn:
    case kLineFeed:  // the PC's Ctrl+Enter, which the program has no use for; Enter for links
                     // that turn the Enter key into a line feed
      emit(screen::kEnterKey, events);
      return true;
    default:
      break;
  }
  if (isControl(byte)) {  // Ctrl with a letter: no key of the program's, unless asked for
    if (passControlKeys_) emit(single(static_cast<char>(byte)), events);
    return true;
  }
  if (byte < 0x80) {
    emit(single(static_cast<char>(byte)), events);
    return true;
  }
  beginUtf8(byte, false);
  return true;
}

void KeyDecoder::beginEscape() {
  if (described_.empty()) {
    state_ = State::Escape;
    return;
  }
  state_ = State::Described;
  describedBytes_.assign(1, static_cast<char>(kEscape));
}

bool KeyDecoder::decodeDescribed(unsigned char byte, std::vector<InputEvent>& events) {
  describedBytes_ += static_cast<char>(byte);
  const auto at = std::lower_bound(
      described_.begin(), described_.end(), describedBytes_,
      [](const DescribedKey& key, const std::string& bytes) { return key.sequence < bytes; });
  if (at != described_.end() && at->sequence == describedBytes_) {
    emit(at->key, events);
    drop();
    return true;
  }
  if (at != described_.end() && at->sequence.starts_with(describedBytes_)) return true;
  readDescribedBytesByTheRules(events);
  return true;
}

// The bytes held do not make a string of the description: they are read again, from their ESC,
// as the other rules read them. All but the last are printable, so none of them begins a string
// of the description again but the last, when it is an ESC.
void KeyDecoder::readDescribedBytesByTheRules(std::vector<InputEvent>& events) {
  const std::string bytes = std::move(describedBytes_);
  drop();
  state_ = State::Escape;
  for (std::size_t at = 1; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (!decodeByte(byte, events)) decodeByte(byte, events);
  }
}

bool KeyDecoder::decodeAfterEscape(unsigned char byte, std::vector<InputEvent>& events) {
  if (byte == kCtrlC || byte == kCtrlS || byte == kEscape) {
    // The ESC key, then the break or the halt key, never lost; a second ESC begins anew.
    emit(screen::kEscapeKey, events);
    drop();
    return false;
  }
  if (isControl(byte) || byte == kDelete) {
    // Alt with a control key, in one keystroke: Alt+Enter, Alt+Tab, Alt+Backspace, or a
    // combination the PC has no code for (Alt+Ctrl with a letter).
    if (std::optional<std::string> key = altControlKey(static_cast<char>(byte))) {
      emit(std::move(*key), events);
    }
    drop();
    return true;
  }
  if (byte >= 0x80) {
    beginUtf8(byte, true);
    return true;
  }
  introducer_ = static_cast<char>(byte);
  length_ = 0;
  if (byte == '[') {
    state_ = State::ControlSequence;
  } else if (byte == 'O') {
    state_ = State::SingleShift;
  } else if (startsTerminalString(byte)) {
    state_ = State::TerminalString;
  } else {
    if (std::optional<std::string> key = altKey(static_cast<char>(byte))) {
      emit(std::move(*key), events);
    }
    drop();
  }
  return true;
}

bool KeyDecoder::decodeControlSequence(unsigned char byte, std::vector<InputEvent>& events) {
  if (length_ == 0 && byte == '[') {
    state_ = State::LinuxFunctionKey;
    return true;
  }
  if (byte == '$' && !parameters_.empty() &&
      parameters_.find_first_not_of("0123456789") == std::string::npos) {
    return endControlSequence(byte, events);  // rxvt's Shift with an editing key: ESC [ 2 $
  }
  if (isParameter(byte)) {
    keepParameter(byte);
    return true;
  }
  if (!isFinal(byte)) {
    drop();
    return false;
  }
  if (length_ == 0 && byte == 'M') {  // an X10 mouse report: three bytes follow
    state_ = State::MouseReport;
    reportLeft_ = 3;
    return true;
  }
  return endControlSequence(byte, events);
}

bool KeyDecoder::endControlSequence(unsigned char final, std::vector<InputEvent>& events) {
  if (!tooLong_) {
    if (std::optional<std::string> key =
            controlSequenceKey(parameters_, static_cast<char>(final))) {
      emit(std::move(*key), events);
    }
  }
  drop();
  return true;
}

bool KeyDecoder::decodeSingleShift(unsigned char byte, std::vector<InputEvent>& events) {
  if (byte >= 0x30 && byte <= 0x3F) {
    keepParameter(byte);
    return true;
  }
  if (!isFinal(byte) && byte != ' ') {  // ESC O space is the keypad's space bar
    drop();
    return false;
  }
  if (!tooLong_) {
    if (std::optional<std::string> key = singleShiftKey(parameters_, static_cast<char>(byte))) {
      emit(std::move(*key), events);
    }
  }
  drop();
  return true;
}

// The lead byte fixes the character's length and the range of its second byte, which rules out
// overlong forms, surrogates and code points past U+10FFFF at the first wrong byte.
void KeyDecoder::beginUtf8(unsigned char lead, bool afterEscape) {
  altCharacter_ = afterEscape;
  character_.assign(1, static_cast<char>(lead));
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    characterLength_ = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    characterLength_ = 3;
    if (lead == 0xE0) nextLow_ = 0xA0;
    if (lead == 0xED) nextHigh_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    characterLength_ = 4;
    if (lead == 0xF0) nextLow_ = 0x90;
    if (lead == 0xF4) nextHigh_ = 0x8F;
  } else {
    drop();  // not a lead byte (a Latin-1 terminal's accented letter, say): dropped alone
    return;
  }
  state_ = State::Utf8;
}

bool KeyDecoder::decodeUtf8(unsigned char byte, std::vector<InputEvent>& events) {
  if (byte < nextLow_ || byte > nextHigh_) {
    drop();
    return false;
  }
  character_ += static_cast<char>(byte);
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (character_.size() < characterLength_) return true;
  std::size_t at = 0;
  const std::optional<char32_t> glyph = text::nextUtf8(std::string_view(character_), at);
  const bool alt = altCharacter_;
  drop();
  if (!glyph || alt) return true;  // Alt with a key beyond ASCII: the PC has no code for it
  const std::optional<std::uint8_t> code = text::codeOf(*glyph);
  if (code && *code >= 0x20) emit(single(static_cast<char>(*code)), events);
  return true;
}

void KeyDecoder::keepParameter(unsigned char byte) {
  ++length_;
  if (parameters_.size() < kLongestKeyParameters) {
    parameters_ += static_cast<char>(byte);
  } else {
    tooLong_ = true;
  }
}

void KeyDecoder::emit(std::string key, std::vector<InputEvent>& events) {
  events.push_back(InputEvent::keyEvent(std::move(key)));
}

void KeyDecoder::drop() {
  state_ = State::Text;
  introducer_ = 0;
  length_ = 0;
  parameters_.clear();
  tooLong_ = false;
  character_.clear();
  characterLength_ = 0;
  altCharacter_ = false;
  reportLeft_ = 0;
  describedBytes_.clear();
}

}  // namespace digilex::terminal
