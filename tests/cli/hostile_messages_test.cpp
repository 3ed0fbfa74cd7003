// Every message that shows a piece from outside shows it escaped: no control character, C1
// control or byte that is not UTF-8 reaches standard error, and a backslash is doubled so that
// the escapes read apart from the text.
#include "support/hostile_messages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

#include "support/scoped_variable.h"
#include "support/temporary_home.h"
#include "text/shown_text.h"

namespace digilex::testing_support {
namespace {

// Crosses each hostile command with each awkward piece of text, runs it in a fresh temporary home
// and examines the errors it gives. Three checks work together: no steering byte gets through, the
// piece is there as text::shownText writes it, and it is not there escaped a second time. The last
// test sends the same pieces through the environment instead of the arguments.
struct Piece {
  const char* name;
  std::string text;
};

// The C1 piece is split in two literals because a hex escape takes every hex digit after it:
// "\x9B2J" would read 9B2 as one value. No piece holds a NUL, so each also passes whole through
// c_str() below.
const Piece kPieces[] = {
    {"an escape sequence", "\x1B[7mx"},
    {"a bell and a carriage return", "a\a\rb"},
    {"a c1 control",
     "\xC2\x9B"
     "2J"},
    {"bytes not utf-8", "\xFF\xFE"},
    {"a backslash's escape text", "\\x1B\x7F"},
};

class HostileMessages : public testing::TestWithParam<std::tuple<HostileCommand, Piece>> {};

TEST_P(HostileMessages, ShowThePieceEscapedAndNothingThatSteersTheTerminal) {
  const auto& [command, piece] = GetParam();
  const TemporaryHome home;
  const std::string errors = errorsOf(command.arguments(piece.text, home.path()), home.path());
  ASSERT_FALSE(errors.empty()) << "no message";
  const std::size_t at = steeringByte(errors);
  EXPECT_EQ(at, std::string::npos) << "a byte that steers the terminal at " << at << " of\n"
                                   << text::shownText(errors, 400);
  // Without wholePiece only the first byte is looked for: "a\a\rb" is then checked as plain "a".
  const std::string shown =
      text::shownText(command.wholePiece ? piece.text : piece.text.substr(0, 1));
  EXPECT_NE(errors.find(shown), std::string::npos)
      << text::shownText(errors, 400) << "\ndoes not show " << text::shownText(shown);
  // The search above also passes on doubly escaped text, since \x1B is found inside \\x1B. Where
  // escaping again changes nothing, as with "a", this search would contradict that one, so it is
  // left out.
  if (text::shownText(shown) != shown) {
    EXPECT_EQ(errors.find(text::shownText(shown)), std::string::npos)
        << text::shownText(errors, 400) << "\nshows the piece escaped twice";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, HostileMessages,
                         testing::Combine(testing::ValuesIn(hostileCommands().begin(),
                                                            hostileCommands().end()),
                                          testing::ValuesIn(kPieces)),
                         [](const testing::TestParamInfo<HostileMessages::ParamType>& param) {
                           std::string name = std::string(std::get<0>(param.param).name) +
                                              "_with_" + std::get<1>(param.param).name;
                           // GoogleTest takes only letters, digits and underscores here, and the
                           // names must stay distinct after the replacement: "a backslash's"
                           // becomes a_backslash_s.
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The frequencies the environment names are shown escaped too, as a name and as a file's path.
TEST(HostileMessages, OfTheFrequenciesTheEnvironmentNames) {
  const TemporaryHome home;
  const std::string list = hostile::wordList(home.path());
  for (const Piece& piece : kPieces) {
    // A bare name is looked up among the installed models, a path is opened as a file: two
    // different messages.
    for (const std::string& value : {hostile::joined("m", piece.text),
                                     (home.path() / hostile::joined("m", piece.text)).string()}) {
      const ScopedVariable variable("DIGILEX_FREQUENCIES", value.c_str());
      const std::string errors = errorsOf({"--phrases", "--word-list", list, "2426"}, home.path());
      EXPECT_EQ(steeringByte(errors), std::string::npos)
          << piece.name << ": " << text::shownText(errors);
      EXPECT_NE(errors.find(text::shownText(piece.text)), std::string::npos)
          << piece.name << ": " << text::shownText(errors);
      // This needs no guard as above: each whole piece has something to escape, so escaping it
      // twice always differs from escaping it once.
      EXPECT_EQ(errors.find(text::shownText(text::shownText(piece.text))), std::string::npos)
          << piece.name << ", escaped twice: " << text::shownText(errors);
    }
  }
}

}  // namespace
}  // namespace digilex::testing_support
