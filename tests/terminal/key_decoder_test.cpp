/*
 * Checks how raw terminal bytes become PC keys: code page 437 characters, extended keys of a NUL
 * and a scan code, and the break and halt events. Tables pair the bytes read with the events
 * expected, and each row is run as listed and again with its bytes split at each point, to show
 * that read boundaries alone do not matter. A second table repeats this for decoders given a
 * terminal's own key strings. The later tests drive one decoder step by step, to see when it holds
 * bytes back and what flush() makes of them.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace digilex::terminal {
namespace {

// Takes the key as the program receives it, in PC codes and not in terminal bytes: é is expected
// as the single byte 0x82, although the terminal sends 0xC3 0xA9.
InputEvent key(std::string code) {
  return InputEvent::keyEvent(std::move(code));
}
// An extended key is two bytes, NUL and the scan code, so ext(72), cursor up, is 00 48. The brace
// list keeps the NUL, which would end a C string. Codes above 127, such as 141 for Ctrl with Up,
// may turn negative in a char, and hex() casts them back before printing.
InputEvent ext(int scanCode) {
  return InputEvent::keyEvent(std::string{'\0', static_cast<char>(scanCode)});
}
// These constants are copied into the case tables below. Within one source file such objects are
// set up in order of definition, so they must stay above the tables.
const InputEvent kBreak = InputEvent::breakEvent();
const InputEvent kHalt = InputEvent::haltEvent();
const InputEvent kEsc = key("\x1b");
const InputEvent kEnter = key("\r");
const InputEvent kBackspace = key("\b");

// Feeds each read in turn and then lets the ESC delay pass, as the terminal backend does when
// no more bytes come.
std::vector<InputEvent> decode(const std::vector<std::string>& reads) {
  // A new decoder for each call keeps held bytes of one case out of the next.
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  // No flush comes between the reads, so a sequence begun in one may be finished in the next: ESC
  // and then x are Alt+X, not two keys.
  for (const std::string& read : reads) decoder.feed(read, events);
  // Settles what is still held: a lone ESC becomes the ESC key here, while half a UTF-8 character
  // gives nothing.
  decoder.flush(events);
  return events;
}

// Prints the bytes with a bar between reads: ESC and x read apart give " 1b | 78". An empty first
// read leaves no bar, as the text is still empty then, while an empty last read does.
std::string hex(const std::vector<std::string>& reads) {
  std::string text;
  for (const std::string& read : reads) {
    if (!text.empty()) text += " |";
    for (const char c : read) {
      char byte[4];
      // Without the cast, 0xE9 in a signed char would be widened to a negative int and print as
      // ffffffe9, cut to fit the buffer.
      std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
      text += byte;
    }
  }
  return text;
}

// Turns events into text that can be compared and shown when a test fails: ESC followed by the
// break key gives " [ 1b ] break", and no events give an empty string.
std::string describe(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::Break) {
      text += " break";
    } else if (event.kind == InputEvent::Kind::Halt) {
      text += " halt";
    } else {
      text += " [" + hex({event.key}) + " ]";
    }
  }
  return text;
}

// One row of the table: bytes in, keys out. Dropped bytes must not take later keys with them, so
// many rows end with a plain character that still has to arrive, such as the 5 after the mouse
// report of ESC [M and three more bytes.
struct DecodeCase {
  const char* name;
  // Each string is one read, with no pause after it until the last. A string holding a NUL has to
  // be built with its length, or it would end at that byte.
  std::vector<std::string> reads;
  // Expected after the final flush; an empty list means that the bytes give no key. xterm sends
  // modifiers as one plus a sum of 1 for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta. In ESC [1;7A
  // the 7 means Alt and Ctrl; Alt wins, so 152 is expected. In ESC [1;6P the 6 means Shift and
  // Ctrl, and Ctrl wins with 94.
  std::vector<InputEvent> events;
};

// Byte strings are written with "\x1b" "[" split where a letter would extend the escape.
const std::vector<DecodeCase> kCases = {
    // The break and halt keys, never lost.
    {"ctrl c is the break key", {"\x03"}, {kBreak}},
    {"ctrl s is the halt key", {"\x13"}, {kHalt}},
    {"break right after an escape", {"\x1b\x03"}, {kEsc, kBreak}},
    {"halt right after an escape", {"\x1b\x13"}, {kEsc, kHalt}},
    {"break inside an unfinished control sequence", {"\x1b[\x03"}, {kBreak}},
    {"break inside an unfinished application sequence", {"\x1bO\x03"}, {kBreak}},
    {"break inside parameters",
     {"\x1b[1;5\x03"
      "A"},
     {kBreak, key("A")}},
    {"break after an invalid byte", {"\xe9\x03"}, {kBreak}},
    {"halt inside a half character", {"\xc3\x13"}, {kHalt}},
    {"break inside a mouse report", {"\x1b[M !\x03"}, {kBreak}},
    {"break inside a terminal reply",
     {"\x1b]0;title\x03"
      "x"},
     {kBreak, key("x")}},
    {"an escape at the pause inside a terminal reply", {"\x1b]8\x1b"}, {kEsc}},
    {"break after the escape of a terminal reply", {"\x1b]0;t\x1b\x03"}, {kEsc, kBreak}},

    // ESC.
    {"a lone escape", {"\x1b"}, {kEsc}},
    {"two escapes", {"\x1b\x1b"}, {kEsc, kEsc}},
    {"escape before an arrow", {"\x1b\x1b[A"}, {kEsc, ext(72)}},
    {"an escape before an alt key", {"\x1b\x1b\r"}, {kEsc, ext(28)}},

    // Alt with a control key: one keystroke, never the ESC key.
    {"alt with enter", {"\x1b\r"}, {ext(28)}},
    {"alt with a line feed is alt with enter", {"\x1b\n"}, {ext(28)}},
    {"alt with tab", {"\x1b\t"}, {ext(0xA5)}},
    {"alt with backspace as ctrl h", {"\x1b\x08"}, {ext(14)}},
    {"alt and ctrl with letters are dropped",
     {"\x1b\x01\x1b\x02\x1b\x0b\x1b\x0c\x1b\x0e\x1b\x1a"
      "a"},
     {key("a")}},
    {"alt ctrl and space is dropped", {std::string("\x1b\x00", 2) + "b"}, {key("b")}},
    {"alt with the other control bytes is dropped",
     {"\x1b\x04\x1b\x07\x1b\x11\x1b\x1c\x1b\x1d\x1b\x1e\x1b\x1f"
      "c"},
     {key("c")}},
    {"alt keys one after another",
     {"\x1b\r\x1b\t\x1b\r\x1b[A"},
     {ext(28), ext(0xA5), ext(28), ext(72)}},
    {"alt with enter after a terminal reply cut short", {"\x1b]0;t\x1b\r"}, {ext(28)}},

    // The other control keys.
    {"enter", {"\r"}, {kEnter}},
    {"a line feed is enter", {"\n"}, {kEnter}},
    {"backspace as delete and as ctrl h", {"\x7f\x08"}, {kBackspace, kBackspace}},
    {"tab", {"\t"}, {key("\t")}},
    {"other control bytes have no key", {std::string("\x01\x02\x00\x1a\x1c", 5) + "a"}, {key("a")}},

    // Text.
    {"plain letters and digits", {"aZ7 "}, {key("a"), key("Z"), key("7"), key(" ")}},
    {"accented letters in code page 437", {"éàÇ"}, {key("\x82"), key("\x85"), key("\x80")}},
    {"box drawing in code page 437", {"─█"}, {key("\xc4"), key("\xdb")}},
    {"characters the code page lacks are dropped", {"€łk"}, {key("k")}},
    {"an invalid byte is dropped alone",
     {"\xff"
      "AB\x1b[A"},
     {key("A"), key("B"), ext(72)}},
    {"a latin-1 letter before a letter",
     {"\xe9"
      "a"},
     {key("a")}},
    {"a continuation byte alone is dropped",
     {"\x80\xbf"
      "b"},
     {key("b")}},
    {"overlong and surrogate forms are dropped",
     {"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80"
      "x"},
     {key("x")}},
    {"code points past unicode are dropped",
     {"\xf4\x90\x80\x80\xf5"
      "y"},
     {key("y")}},
    {"a character split across reads is joined", {"\xc3", "\xa9"}, {key("\x82")}},
    {"a character split in three reads is joined", {"\xe2", "\x94", "\x80"}, {key("\xc4")}},
    {"a key after a split character",
     {"\xc3",
      "\xa9"
      "a"},
     {key("\x82"), key("a")}},
    {"half a character at the pause is dropped", {"\xc3"}, {}},
    {"glyphs of codes below 32 typed as text are ignored",
     {"←♪◘►"
      "a"},
     {key("a")}},

    // Cursor and editing keys.
    {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {ext(72), ext(80), ext(77), ext(75)}},
    {"arrows in application mode",
     {"\x1bOA\x1bOB\x1bOC\x1bOD"},
     {ext(72), ext(80), ext(77), ext(75)}},
    {"home and end in their forms",
     {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
     {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
    {"insert delete and the page keys",
     {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
     {ext(82), ext(83), ext(73), ext(81)}},
    {"the keypad centre", {"\x1b[E\x1bOE\x1b[G"}, {ext(76), ext(76), ext(76)}},
    {"shift tab", {"\x1b[Z"}, {ext(15)}},

    // Function keys.
    {"f1 to f4 in application mode",
     {"\x1bOP\x1bOQ\x1bOR\x1bOS"},
     {ext(59), ext(60), ext(61), ext(62)}},
    {"f1 to f5 of rxvt",
     {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"f6 to f12",
     {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
     {ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"f1 to f5 of the linux console",
     {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"an unknown linux console key is dropped",
     {"\x1b[[Z"
      "q"},
     {key("q")}},

    // Shift keys with cursor and function keys.
    {"ctrl and alt with arrows",
     {"\x1b[1;5A\x1b[1;3A\x1b[1;5D\x1b[1;3B\x1b[1;5C"},
     {ext(141), ext(152), ext(115), ext(154), ext(116)}},
    {"shift with an arrow is the arrow", {"\x1b[1;2A"}, {ext(72)}},
    {"shift ctrl and alt with f1", {"\x1b[1;2P\x1b[1;5P\x1b[1;3P"}, {ext(84), ext(94), ext(104)}},
    {"shift ctrl and alt with f11 and f12",
     {"\x1b[23;2~\x1b[24;5~\x1b[23;3~\x1b[24;2~"},
     {ext(135), ext(138), ext(139), ext(136)}},
    {"ctrl with f5 and alt with f10", {"\x1b[15;5~\x1b[21;3~"}, {ext(98), ext(113)}},
    {"editing keys with ctrl and alt",
     {"\x1b[3;5~\x1b[6;3~\x1b[1;5H\x1b[1;3F"},
     {ext(147), ext(161), ext(119), ext(159)}},
    {"alt goes before ctrl and ctrl before shift",
     {"\x1b[1;7A\x1b[1;6P\x1b[1;8D"},
     {ext(152), ext(94), ext(155)}},
    {"meta counts as alt", {"\x1b[1;9A"}, {ext(152)}},
    {"modifiers in application sequences", {"\x1bO5A\x1bO1;2P"}, {ext(141), ext(84)}},
    {"rxvt's shift and ctrl arrows", {"\x1b[a\x1bOa\x1bOd"}, {ext(72), ext(141), ext(115)}},
    {"rxvt's ctrl and shift finals",
     {"\x1b[5^\x1b[11^\x1b[2$\x1b[3@"},
     {ext(132), ext(94), ext(82), ext(147)}},
    {"combinations the pc lacks are dropped",
     {"\x1b[1;3E\x1b[1;5Z\x1b[1;2E"
      "k"},
     {key("k")}},
    {"modifiers out of range are dropped",
     {"\x1b[1;17A\x1b[3;99~"
      "k"},
     {key("k")}},
    {"keys that differ between terminals are dropped",
     {"\x1b[25~\x1b[9~\x1b[2;5A"
      "k"},
     {key("k")}},

    // Alt with a key.
    {"alt with letters", {"\x1bs\x1bx\x1bS"}, {ext(31), ext(45), ext(31)}},
    {"alt with digits",
     {"\x1b"
      "1\x1b"
      "9\x1b"
      "0"},
     {ext(120), ext(128), ext(129)}},
    {"alt with punctuation keys", {"\x1b-\x1b=\x1b;\x1b/"}, {ext(130), ext(131), ext(39), ext(53)}},
    {"alt with backspace", {"\x1b\x7f"}, {ext(14)}},
    {"alt split across reads", {"\x1b", "x"}, {ext(45)}},
    {"alt with a key that begins a sequence", {"\x1bP"}, {ext(25)}},
    {"alt with x", {"\x1bX"}, {ext(45)}},
    {"alt with o", {"\x1bO"}, {ext(24)}},
    {"alt with a bracket", {"\x1b["}, {ext(26)}},
    {"alt with a key the pc lacks is dropped",
     {"\x1b~\x1b!"
      "a"},
     {key("a")}},
    {"alt with a letter beyond ascii is dropped",
     {"\x1bé"
      "a"},
     {key("a")}},
    {"alt with an invalid byte is dropped",
     {"\x1b\xff"
      "a"},
     {key("a")}},

    // The application keypad.
    {"keypad digits",
     {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"},
     {key("0"), key("1"), key("2"), key("3"), key("4"), key("5"), key("6"), key("7"), key("8"),
      key("9")}},
    {"keypad enter", {"\x1bOM"}, {kEnter}},
    {"keypad operators",
     {"\x1bOk\x1bOm\x1bOj\x1bOn\x1bOo"},
     {key("+"), key("-"), key("*"), key("."), key("/")}},
    {"a keypad key with a modifier is dropped",
     {"\x1bO5p"
      "k"},
     {key("k")}},

    // Sequences that are no keys.
    {"an x10 mouse report",
     {"\x1b[M !!"
      "5"},
     {key("5")}},
    {"an x10 mouse report of the issue's kind",
     {"\x1b[Ma M"
      "6"},
     {key("6")}},
    {"an x10 mouse report with high bytes",
     {"\x1b[M\xe0\xff\xc3"
      "x"},
     {key("x")}},
    {"sgr mouse reports",
     {"\x1b[<0;65;13M\x1b[<0;65;13m"
      "7"},
     {key("7")}},
    {"an urxvt mouse report",
     {"\x1b[32;65;13M"
      "8"},
     {key("8")}},
    {"an osc reply ended by bel",
     {"\x1b]11;rgb:0000/0000/0000\x07"
      "a"},
     {key("a")}},
    {"an osc reply ended by st",
     {"\x1b]0;tit\xc3\xa9le\x1b\\"
      "b"},
     {key("b")}},
    {"a dcs reply",
     {"\x1bP1+r544e=787465726d\x1b\\"
      "c"},
     {key("c")}},
    {"apc pm and sos strings",
     {"\x1b_Gi=1;OK\x1b\\\x1b^x\x1b\\\x1bXy\x1b\\"
      "d"},
     {key("d")}},
    {"a terminal reply cut by a new sequence", {"\x1b]0;t\x1b[A"}, {ext(72)}},
    {"a device attributes reply",
     {"\x1b[?1;2c"
      "e"},
     {key("e")}},
    {"a cursor position report",
     {"\x1b[12;40R"
      "f"},
     {key("f")}},
    {"a sequence with intermediates",
     {"\x1b[2 q\x1b[!p"
      "g"},
     {key("g")}},
    {"focus reports",
     {"\x1b[I\x1b[O"
      "h"},
     {key("h")}},
    {"pasted text between its markers is typed", {"\x1b[200~hi\x1b[201~"}, {key("h"), key("i")}},
    {"an unknown csi sequence",
     {"\x1b[15;2x"
      "z"},
     {key("z")}},
    {"an unknown application sequence",
     {"\x1bOz"
      "1"},
     {key("1")}},
    {"a control sequence split across reads",
     {"\x1b[99",
      "9;99Z"
      "a"},
     {key("a")}},
    {"a terminal reply split across reads",
     {"\x1b]1", "1;rgb:00", "00/0000/0000\x1b",
      "\\"
      "b"},
     {key("b")}},
    {"a mouse report split across reads", {"\x1b[", "M", " ", "!!", "c"}, {key("c")}},

    // A byte that cannot continue a sequence ends it and counts on its own.
    {"delete inside a control sequence", {"\x1b[1;5\x7f"}, {kBackspace}},
    {"a letter beyond ascii inside a control sequence", {"\x1b[12é"}, {key("\x82")}},
    {"enter after an unfinished application sequence", {"\x1bO\r"}, {kEnter}},
    {"enter inside a terminal reply", {"\x1b]0;t\r"}, {kEnter}},
    {"escape inside a control sequence", {"\x1b[1\x1b[B"}, {ext(80)}},
    {"a control byte inside a mouse report", {"\x1b[M !\r"}, {kEnter}},
    {"an escape after half a character", {"\xc3\x1b[C"}, {ext(77)}},
    {"a letter after half a character",
     {"\xe2\x94"
      "a"},
     {key("a")}},

    // Runaway sequences: read to their end, the keys after them kept.
    {"a runaway control sequence", {"\x1b[" + std::string(300, '1') + "A" + "b"}, {key("b")}},
    {"a runaway terminal string", {"\x1b]" + std::string(1000, 'x') + "\x07" + "k"}, {key("k")}},
    {"break inside a runaway string",
     {"\x1b]" + std::string(500, 'x') + "\x03" + "ok"},
     {kBreak, key("o"), key("k")}},
};

// Holds no state; it only ties the table to the tests. Here testing is GoogleTest's namespace: a
// header that declares digilex::terminal::testing, as fake_terminal.h does, would hide it from
// this unqualified name.
class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesPcKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(describe(decode(c.reads)), describe(c.events)) << "bytes:" << hex(c.reads);
}

// The same bytes split into two reads at any point, with no pause between them, give the
// same keys.
TEST_P(KeyDecoding, GivesTheSameKeysHoweverTheReadsAreSplit) {
  const DecodeCase& c = GetParam();
  std::string whole;
  // The table's own read boundaries are dropped here; they carry no meaning, because decode() lets
  // no pause fall between reads.
  for (const std::string& read : c.reads) whole += read;
  // Runs to whole.size() inclusive, so the first and last rounds feed an empty read, which must
  // change nothing. ESC [A gives four splits; the one after ESC shows that the end of a read alone
  // does not settle it as the ESC key.
  for (std::size_t at = 0; at <= whole.size(); ++at) {
    const std::vector<std::string> reads = {whole.substr(0, at), whole.substr(at)};
    EXPECT_EQ(describe(decode(reads)), describe(c.events)) << "bytes:" << hex(reads);
  }
}

// GoogleTest runs both tests above for each row; a parameterized suite has to be instantiated to
// run at all. The prefix may be used again below because the fixture differs.
INSTANTIATE_TEST_SUITE_P(KeyDecoder, KeyDecoding, testing::ValuesIn(kCases),
                         testing_support::CaseName());

// The key strings of a terminal's description, as the terminal backend gives them to the
// decoder.
using Description = std::vector<DescribedKey>;

// What a VT52's description says of its keys.
const Description kVt52 = {
    {"\x1b"
     "A",
     ext(72).key},
    {"\x1b"
     "B",
     ext(80).key},
    {"\x1b"
     "C",
     ext(77).key},
    {"\x1b"
     "D",
     ext(75).key},
    {"\x1bP", ext(59).key},
    {"\x1bQ", ext(60).key},
    {"\x1bR", ext(61).key},
    {"\x1b?t", ext(63).key},
    {"\x1b?u", ext(64).key},
};

// A description whose strings clash with the built-in sequences, with ESC and a letter, and with
// each other, and some that cannot be taken.
const Description kClashing = {
    {"\x1b[A", ext(80).key},  // Down where xterm has Up
    {"\x1b[A", ext(72).key},  // the same string again: the first is taken
    {"\x1bxy", ext(59).key},
    {"\x1bO", ext(63).key},  // begins the next one: left out
    {"\x1bOP", ext(60).key},
    {"\x1b\r", ext(68).key},                              // a control byte
    {"\x1b\x03", ext(68).key},                            // the break key
    {"\x1b", ext(68).key},                                // ESC alone
    {"A", ext(68).key},                                   // no ESC
    {"\x1b\xc3\xa9", ext(68).key},                        // beyond ASCII
    {"\x1b[" + std::string(15, '1') + "~", ext(68).key},  // longer than any key's
    {"\x1b[" + std::string(14, '1') + "~", ext(67).key},  // as long as a key's may be
    {"\x1b[9~", ""},                                      // no key
};

// Like DecodeCase, with the key strings the decoder is built with. Those strings go before the
// built-in meaning: ESC P alone is Alt+P, scan code 25, for a plain decoder and F1, 59, with the
// VT52 list.
struct DescribedCase {
  const char* name;
  const Description* description;
  std::vector<std::string> reads;
  std::vector<InputEvent> events;
};

// Does what decode() does, but the decoder also knows the description's strings. With the VT52
// list ESC ? is held, as t or u could follow; when a comes instead, the begun string is dropped
// and only the a arrives.
std::vector<InputEvent> decodeWith(const Description& description,
                                   const std::vector<std::string>& reads) {
  KeyDecoder decoder(description);
  std::vector<InputEvent> events;
  for (const std::string& read : reads) decoder.feed(read, events);
  // Also settles strings that could have gone on: with the clashing list ESC O may still become
  // ESC O P, and the pause turns it into Alt+O, 24.
  decoder.flush(events);
  return events;
}

// Rows with the VT52 list show that its strings work beside the built-in sequences and Alt keys.
// Rows with the clashing list show which meaning wins: ESC x y is 59, but ESC x z falls back to
// Alt+X, 45, and then z. ESC [1;5A stays Ctrl with Up, 141, although ESC [A is taken over as 80.
const std::vector<DescribedCase> kDescribedCases = {
    {"vt52 arrows",
     &kVt52,
     {"\x1b"
      "A\x1b"
      "B\x1b"
      "C\x1b"
      "D"},
     {ext(72), ext(80), ext(77), ext(75)}},
    {"vt52 function keys",
     &kVt52,
     {"\x1bP\x1bQ\x1bR\x1b?t\x1b?u"},
     {ext(59), ext(60), ext(61), ext(63), ext(64)}},
    {"vt52 alt with the other letters",
     &kVt52,
     {"\x1bx\x1b"
      "a\x1b"
      "E"},
     {ext(45), ext(30), ext(18)}},
    {"vt52 the built-in sequences still count",
     &kVt52,
     {"\x1b[A\x1bOB\x1b[1;5C"},
     {ext(72), ext(80), ext(116)}},
    {"vt52 a string begun and not gone on with",
     &kVt52,
     {"\x1b?"
      "a"},
     {key("a")}},
    {"vt52 a string begun then an arrow",
     &kVt52,
     {"\x1b?\x1b"
      "A"},
     {ext(72)}},
    {"vt52 break inside a string begun",
     &kVt52,
     {"\x1b?\x03"
      "t"},
     {kBreak, key("t")}},
    {"vt52 a lone escape", &kVt52, {"\x1b"}, {kEsc}},
    {"vt52 two escapes then up",
     &kVt52,
     {"\x1b\x1b"
      "A"},
     {kEsc, ext(72)}},
    {"vt52 escape and break", &kVt52, {"\x1b\x03"}, {kEsc, kBreak}},
    {"vt52 alt with enter", &kVt52, {"\x1b\r"}, {ext(28)}},
    {"vt52 up after a terminal string cut short",
     &kVt52,
     {"\x1b]0;t\x1b"
      "A"},
     {ext(72)}},
    {"vt52 up ends a control sequence",
     &kVt52,
     {"\x1b[1\x1b"
      "A"},
     {ext(72)}},
    {"vt52 a string then text",
     &kVt52,
     {"\x1b"
      "Ab"},
     {ext(72), key("b")}},
    {"a clash with a built-in sequence goes by the description", &kClashing, {"\x1b[A"}, {ext(80)}},
    {"a longer built-in sequence is not cut by a string",
     &kClashing,
     {"\x1b[1;5A\x1b[B"},
     {ext(141), ext(80)}},
    {"a clash with alt and a letter", &kClashing, {"\x1bxy"}, {ext(59)}},
    {"alt with the letter when the string does not go on",
     &kClashing,
     {"\x1bxz\x1bx"},
     {ext(45), key("z"), ext(45)}},
    {"a string that begins another is left out", &kClashing, {"\x1bOP\x1bO"}, {ext(60), ext(24)}},
    {"strings with control bytes are not taken",
     &kClashing,
     {"\x1b\r\x1b\x03"},
     {ext(28), kEsc, kBreak}},
    {"strings beyond ascii are not taken",
     &kClashing,
     {"\x1b\xc3\xa9"
      "k"},
     {key("k")}},
    {"a string as long as a key's", &kClashing, {"\x1b[" + std::string(14, '1') + "~"}, {ext(67)}},
    {"a string longer than a key's is not taken",
     &kClashing,
     {"\x1b[" + std::string(15, '1') + "~" + "k"},
     {key("k")}},
};

class DescribedKeyDecoding : public testing::TestWithParam<DescribedCase> {};

TEST_P(DescribedKeyDecoding, GivesTheDescriptionsKeys) {
  const DescribedCase& c = GetParam();
  EXPECT_EQ(describe(decodeWith(*c.description, c.reads)), describe(c.events))
      << "bytes:" << hex(c.reads);
}

// Here the splits also fall inside described strings: ESC x, then y in the next read, must still
// give 59 and not Alt+X followed by y.
TEST_P(DescribedKeyDecoding, GivesTheSameKeysHoweverTheReadsAreSplit) {
  const DescribedCase& c = GetParam();
  std::string whole;
  for (const std::string& read : c.reads) whole += read;
  for (std::size_t at = 0; at <= whole.size(); ++at) {
    const std::vector<std::string> reads = {whole.substr(0, at), whole.substr(at)};
    EXPECT_EQ(describe(decodeWith(*c.description, reads)), describe(c.events))
        << "bytes:" << hex(reads);
  }
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, DescribedKeyDecoding, testing::ValuesIn(kDescribedCases),
                         testing_support::CaseName());

// Of the 13 entries in kClashing four remain. The longest key string accepted is 17 bytes: ESC, [,
// fourteen 1s and ~ fit, and fifteen 1s do not.
TEST(KeyDecoderDescription, TakesEachUsableStringOnce) {
  const KeyDecoder decoder(kClashing);
  std::string taken;
  for (const DescribedKey& described : decoder.describedKeys()) {
    taken += hex({described.sequence}) + " =" + describe({key(described.key)}) + "\n";
  }
  // The order is part of the check: the strings come sorted by their bytes, 4f before 5b before 78
  // after the ESC, and 31 before 41 after the bracket. ESC [A keeps 80, the first of its two
  // entries.
  EXPECT_EQ(taken, hex({"\x1bOP"}) + " =" + describe({ext(60)}) + "\n" +
                       hex({"\x1b[" + std::string(14, '1') + "~"}) + " =" + describe({ext(67)}) +
                       "\n" + hex({"\x1b[A"}) + " =" + describe({ext(80)}) + "\n" +
                       hex({"\x1bxy"}) + " =" + describe({ext(59)}) + "\n");
}

TEST(KeyDecoderHolding, HoldsABegunStringOfTheDescription) {
  KeyDecoder decoder(kVt52);
  std::vector<InputEvent> events;
  decoder.feed("\x1b?", events);
  // Both ESC ? t and ESC ? u could still follow, so no key is given yet.
  EXPECT_TRUE(decoder.holding());
  // Completes ESC ? t, F5 with code 63, and leaves nothing held.
  decoder.feed("t", events);
  EXPECT_FALSE(decoder.holding());
  decoder.feed("\x1b", events);
  EXPECT_TRUE(decoder.holding());
  decoder.flush(events);
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(describe(events), describe({ext(63), kEsc}));
}

TEST(KeyDecoderHolding, HoldsWhatMoreBytesCouldComplete) {
  struct Step {
    const char* bytes;
    bool holding;
  };
  // The steps share one decoder, so their order matters. ESC, [ and 1;5 are held until A completes
  // Ctrl with Up, 141; 0xC3 waits for 0xA9 to make é; the terminal reply is held until BEL ends it
  // without a key; the last a is typed text.
  const Step steps[] = {{"\x1b", true},    {"[", true},     {"1;5", true},
                        {"A", false},      {"\xc3", true},  {"\xa9", false},
                        {"\x1b]0;", true}, {"\x07", false}, {"a", false}};
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  for (const Step& step : steps) {
    decoder.feed(step.bytes, events);
    EXPECT_EQ(decoder.holding(), step.holding) << "after" << hex({step.bytes});
  }
  EXPECT_EQ(describe(events), describe({ext(141), key("\x82"), key("a")}));
}

TEST(KeyDecoderHolding, FlushSettlesAndForgets) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  // ESC [ with parameters can no longer be an Alt key, so the pause drops it without an event; ESC
  // [ alone would have become Alt+[, 26.
  decoder.feed("\x1b[1;5", events);
  decoder.flush(events);
  EXPECT_FALSE(decoder.holding());
  decoder.feed("A", events);  // after the pause: a key of its own, not the sequence's end
  decoder.flush(events);
  decoder.flush(events);  // nothing held: nothing to settle
  EXPECT_EQ(describe(events), describe({key("A")}));
}

TEST(KeyDecoderHolding, AnEscapeSettledByThePauseIsNotAlt) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.feed("\x1b", events);
  // Nothing is given yet, as the next byte could still make this an Alt key.
  EXPECT_TRUE(events.empty());
  decoder.flush(events);
  // Without the flush before it, this x would join the ESC as Alt+X, 45.
  decoder.feed("x", events);
  EXPECT_EQ(describe(events), describe({kEsc, key("x")}));
}

}  // namespace
}  // namespace digilex::terminal

namespace digilex::terminal {
namespace {

// Ctrl with a letter is no key of the faithful screen's, but the live view's (Ctrl+N, Ctrl+U).
TEST(KeyDecoderControlKeys, ArePassedOnlyWhenAskedFor) {
  // The same bytes, Ctrl+N, a, Ctrl+U and Ctrl+C, go through both settings, so only the setting
  // can account for a difference.
  for (const bool passed : {false, true}) {
    KeyDecoder decoder;
    if (passed) decoder.passControlKeys();
    std::vector<InputEvent> events;
    // The literal is split after \x0e because a is a hex digit and would be read as part of the
    // escape.
    decoder.feed(
        "\x0e"
        "a\x15\x03",
        events);
    decoder.flush(events);
    std::vector<InputEvent> expected;
    if (passed) expected.push_back(InputEvent::keyEvent("\x0e"));
    expected.push_back(InputEvent::keyEvent("a"));
    if (passed) expected.push_back(InputEvent::keyEvent("\x15"));
    expected.push_back(InputEvent::breakEvent());  // Ctrl+C is the break key either way
    EXPECT_EQ(events, expected) << passed;
  }
}

}  // namespace
}  // namespace digilex::terminal
