#include "terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "support/case_names.h"

namespace digilex::terminal {
namespace {

TerminalInput chr(int c) {
  return {TerminalInput::Kind::Character, c};
}
TerminalInput fkey(int code) {
  return {TerminalInput::Kind::FunctionKey, code};
}

// Feeds a decoder from a list of terminal reads, the way the terminal backend does.
std::vector<InputEvent> decodeAll(std::vector<TerminalInput> reads) {
  std::deque<TerminalInput> pending(reads.begin(), reads.end());
  KeyDecoder decoder(
      [&]() -> std::optional<TerminalInput> {
        if (pending.empty()) return std::nullopt;
        TerminalInput input = pending.front();
        pending.pop_front();
        return input;
      },
      [&](const TerminalInput& input) { pending.push_front(input); });
  std::vector<InputEvent> events;
  while (!pending.empty()) {
    const TerminalInput input = pending.front();
    pending.pop_front();
    if (auto event = decoder.decode(input)) events.push_back(*event);
  }
  return events;
}

InputEvent key(std::string code) {
  return InputEvent::keyEvent(std::move(code));
}

struct DecodeCase {
  const char* name;
  std::vector<TerminalInput> reads;
  std::vector<InputEvent> events;
};

const DecodeCase kCases[] = {
    {"plain letters", {chr('a'), chr('Z')}, {key("a"), key("Z")}},
    {"arrows as character 0 and the scan code",
     {fkey(KEY_UP), fkey(KEY_DOWN), fkey(KEY_LEFT), fkey(KEY_RIGHT)},
     {key({'\0', 72}), key({'\0', 80}), key({'\0', 75}), key({'\0', 77})}},
    {"home, end, page keys, insert, delete",
     {fkey(KEY_HOME), fkey(KEY_END), fkey(KEY_PPAGE), fkey(KEY_NPAGE), fkey(KEY_IC), fkey(KEY_DC)},
     {key({'\0', 71}), key({'\0', 79}), key({'\0', 73}), key({'\0', 81}), key({'\0', 82}),
      key({'\0', 83})}},
    {"function keys",
     {fkey(KEY_F(1)), fkey(KEY_F(10)), fkey(KEY_F(11)), fkey(KEY_F(12))},
     {key({'\0', 59}), key({'\0', 68}), key({'\0', static_cast<char>(133)}),
      key({'\0', static_cast<char>(134)})}},
    {"backspace in its three forms",
     {chr(127), chr(8), fkey(KEY_BACKSPACE)},
     {key("\b"), key("\b"), key("\b")}},
    {"enter", {chr('\r'), fkey(KEY_ENTER)}, {key("\r"), key("\r")}},
    {"a lone escape", {chr(27)}, {key("\x1b")}},
    {"two escapes are two keys", {chr(27), chr(27)}, {key("\x1b"), key("\x1b")}},
    {"an unknown control sequence is dropped whole",
     {chr(27), chr('['), chr('1'), chr('5'), chr(';'), chr('2'), chr('~'), chr('x')},
     {key("x")}},
    {"an unknown SS3 sequence is dropped", {chr(27), chr('O'), chr('P'), chr('1')}, {key("1")}},
    {"alt with a key is dropped", {chr(27), chr('m'), chr('2')}, {key("2")}},
    {"ctrl+c is the break key", {chr(3)}, {InputEvent::breakEvent()}},
    {"ctrl+s is the halt key", {chr(19)}, {InputEvent::haltEvent()}},
    {"accented letters in code page 437",
     {chr(U'é'), chr(U'à'), chr(U'Ç')},
     {key("\x82"), key("\x85"), key("\x80")}},
    {"characters the code page lacks are dropped", {chr(U'€'), chr(U'ł'), chr('k')}, {key("k")}},
    {"unknown function keys are dropped", {fkey(KEY_MOUSE), fkey(KEY_SLEFT), chr('q')}, {key("q")}},
};

class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesPcKeys) {
  EXPECT_EQ(decodeAll(GetParam().reads), GetParam().events) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, KeyDecoding, testing::ValuesIn(kCases),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::terminal
