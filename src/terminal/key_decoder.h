#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/key_sequences.h"

namespace digilex::terminal {

using screen::InputEvent;

// Turns the bytes the terminal sends into the PC's keys. The bytes are untrusted: every rule
// below holds for any byte stream, however it is split into reads.
// - Ctrl+C (3) is the break key and Ctrl+S (19) the halt key wherever they come, also inside a
//   sequence, which they end. No control byte (below 32) is ever taken as part of a sequence
//   (but BEL ending a terminal reply): it ends the sequence, which is dropped, and counts on
//   its own.
// - ESC followed by a control byte is Alt with that control key, one keystroke: Alt+Enter (CR
//   or LF), Alt+Tab and Alt+Backspace (BS or DEL) become character 0 and the PC's scan code;
//   the others (Alt+Ctrl with a letter, Alt+Ctrl+Space) have no PC code and are dropped. ESC
//   followed by Ctrl+C, Ctrl+S or another ESC is the ESC key, then that byte.
// - Enter is 13 (CR, and LF, which some links send for it), Backspace 8 (DEL or BS), Tab 9, a
//   lone ESC 27; the other control bytes have no key and are dropped.
// - Text is UTF-8 and becomes code page 437. A byte that is not UTF-8 is dropped alone; a
//   character the code page lacks, or one whose code is below 32 (a glyph, not a key), is
//   dropped.
// - The cursor, editing and function keys of xterm, rxvt and the Linux console, with Shift,
//   Ctrl and Alt, become character 0 and the PC's scan code; ESC before a letter, a digit or a
//   punctuation key is Alt with that key. A combination the PC has no code for is dropped.
// - The terminal's own key strings, from its description, go before all of that: a string of
//   the description is its key however the rules above would read it (on a VT52, ESC A is Up,
//   not Alt+A). Only strings of ESC and up to kLongestDescribedKey printable ASCII bytes are
//   taken, so that no control byte is ever part of one; one that begins another is left out.
//   Bytes that begin a string but do not go on with it are read by the rules above.
// - Mouse reports, terminal replies (OSC, DCS, APC, PM, SOS) and every other control sequence
//   are read to their end and dropped; a byte that cannot continue one ends it and counts on
//   its own. No more than a few bytes of a sequence are kept, however long it runs.
// - A sequence may stop short of its end (ESC, ESC [ 1, half a UTF-8 character): it is held
//   until more bytes come, so the reads may split it anywhere. When none come within the ESC
//   delay the terminal backend calls flush(): a lone ESC is the ESC key (also one that might
//   have begun the end of a terminal string); ESC with only the first byte of a sequence ("[",
//   "O", "P", "]", "X") is Alt with that key; anything else held is dropped.
class KeyDecoder {
 public:
  // The longest key string of a description that is taken, after its ESC.
  static constexpr std::size_t kLongestDescribedKey = 16;

  // `described`: the key strings of the terminal's description (see keyCapabilities()); the
  // first of two that are the same string is taken.
  explicit KeyDecoder(const std::vector<DescribedKey>& described = {});

  // Ctrl with a letter (and the other control bytes without a key of their own) given as that
  // byte, for a view that has uses for them; by default they are no keys and dropped.
  void passControlKeys() { passControlKeys_ = true; }

  // The description's strings that are taken, by string.
  const std::vector<DescribedKey>& describedKeys() const { return described_; }

  // Decodes bytes read from the terminal, appending the events they complete. Bytes that may
  // still begin a longer sequence (ESC, a partial control sequence, a split UTF-8 character)
  // are held until more bytes arrive or flush() is called.
  void feed(std::string_view bytes, std::vector<InputEvent>& events);
  // Whether bytes are held that more input could still complete.
  bool holding() const { return state_ != State::Text; }
  // No more bytes came within the ESC delay: settles what is held (a lone ESC is the ESC key;
  // an unfinished control sequence or UTF-8 character is dropped).
  void flush(std::vector<InputEvent>& events);

 private:
  enum class State {
    Text,              // between keys
    Escape,            // after ESC
    Described,         // after ESC: the bytes so far begin one of the description's strings
    ControlSequence,   // after ESC [: parameters up to the final byte
    LinuxFunctionKey,  // after ESC [ [
    MouseReport,       // after ESC [ M: the three bytes of the report
    SingleShift,       // after ESC O: parameters up to the final byte
    TerminalString,    // after ESC ], ESC P, ESC _, ESC ^ or ESC X: up to BEL or ESC backslash
    StringEscape,      // an ESC inside a terminal string: its end, or a new sequence
    Utf8,              // inside a character of several bytes
  };

  // Decodes one byte; false when it ended what was held and must be decoded again on its own.
  bool decodeByte(unsigned char byte, std::vector<InputEvent>& events);
  bool decodeText(unsigned char byte, std::vector<InputEvent>& events);
  void beginEscape();
  bool decodeAfterEscape(unsigned char byte, std::vector<InputEvent>& events);
  bool decodeDescribed(unsigned char byte, std::vector<InputEvent>& events);
  void readDescribedBytesByTheRules(std::vector<InputEvent>& events);
  bool decodeControlSequence(unsigned char byte, std::vector<InputEvent>& events);
  bool endControlSequence(unsigned char final, std::vector<InputEvent>& events);
  bool decodeSingleShift(unsigned char byte, std::vector<InputEvent>& events);
  bool decodeUtf8(unsigned char byte, std::vector<InputEvent>& events);
  void beginUtf8(unsigned char lead, bool afterEscape);
  void keepParameter(unsigned char byte);
  void emit(std::string key, std::vector<InputEvent>& events);
  void drop();

  // Parameters longer than this cannot be a key's; past it the sequence is only read to its end.
  static constexpr std::size_t kLongestKeyParameters = 16;

  std::vector<DescribedKey> described_;  // sorted by their strings
  std::string describedBytes_;           // the bytes from ESC that begin one of them

  State state_ = State::Text;
  char introducer_ = 0;     // the byte after ESC that began the sequence
  std::size_t length_ = 0;  // bytes of the sequence after its introducer
  std::string parameters_;  // the first kLongestKeyParameters of them, for a key's sequence
  bool tooLong_ = false;    // more parameters came than a key has
  std::string character_;   // the bytes of a UTF-8 character so far
  std::size_t characterLength_ = 0;                 // all of its bytes
  unsigned char nextLow_ = 0x80, nextHigh_ = 0xBF;  // the range of its next byte
  bool altCharacter_ = false;  // the character came after an ESC: Alt with a key the PC lacks
  int reportLeft_ = 0;         // bytes of a mouse report still to come
  bool passControlKeys_ = false;
};

}  // namespace digilex::terminal
