/*
 * Checks the command-line parser, and the running of what it gives, mostly by tables of argument
 * lists. A list goes through parseCommandLine, described() turns the resulting Command into one
 * line of text, and that line is compared with the expected one. Three tables feed the same
 * parameterized test: accepted commands, option conventions and usage errors. The tests after them
 * check what such rows cannot: that the option table's rows have an effect, that a parse depends
 * neither on earlier ones nor on the environment, and what runCommand writes and returns, also
 * when its output fails. A field that described() does not print is invisible to the parsing
 * tests, so a new field of the command needs a place there.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/frequencies_in_force.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::cli {
namespace {

// A parsed command in one line, so that a table of cases reads as what the parser must give.
std::string described(const Command& command) {
  // There is no default label, so a compiler that checks switches over enums can point out a new
  // Action that has no description yet.
  switch (command.action) {
    case Action::kInteractive:
      return "interactive";
    case Action::kHelp:
      return "help";
    case Action::kVersion:
      return "version";
    case Action::kUsageError:
      // The "error: " in front keeps a usage error apart from the other descriptions;
      // EveryOptionOfAModeChangesTheCommand searches for that word to tell a rejected option from
      // one that took effect.
      return "error: " + command.error.text();
    case Action::kNumber:
      return "number " + command.word;
    // The space after "list" is written even when the number is empty, so the empty number gives
    // "list " with a trailing space, and the table expects exactly that.
    case Action::kList: {
      std::string text = "list " + command.list.number;
      if (command.list.wordsFile) text += " file=" + command.list.wordsFile->native();
      if (command.list.longest) text += " longest";
      return text;
    }
    // The live view and the batch fill the same request, so they share one description and differ
    // only in its first words.
    case Action::kLive:
    case Action::kPhrases: {
      const words::PhrasesRequest& request = command.phrases;
      // A kLive action arises in two ways: with --live, where command.live is set, and from
      // --phrases without a number, where it is not. The text keeps them apart because both would
      // otherwise read the same.
      std::string text = command.action == Action::kPhrases ? "phrases"
                         : command.live                     ? "live"
                                                            : "live (no number)";
      // The keymap, the digit rule and the listing are written in every case, so their defaults
      // show up in the expected lines; the other parts appear only when they are set.
      if (request.wordList) text += " word-list=" + request.wordList->native();
      text += " keymap=" + request.keymap;
      text += request.digits == words::DigitRule::kAny    ? " digits=any"
              : request.digits == words::DigitRule::kNone ? " digits=none"
                                                          : " digits=fallback";
      // Tests whether a limit was given, not whether it is above zero: --max-digits=0 prints "
      // max-digits=0", while no option prints nothing.
      if (request.maxDigits) text += " max-digits=" + std::to_string(*request.maxDigits);
      // The count that goes with kBest is printed only for that listing, since --all and --count
      // take no number.
      text += request.listing == words::PhraseListing::kBest ? " top=" + std::to_string(request.top)
              : request.listing == words::PhraseListing::kAll ? " all"
                                                              : " count";
      if (request.rank) text += " rank";
      if (request.scores) text += " scores";
      // The sources come from the command itself, not from the request, and are printed as they
      // were typed and in their order, one part for each.
      for (const std::string& source : command.frequencies) text += " frequencies=" + source;
      if (request.listWordsOnly) text += " only-list-words";
      if (command.verbose) text += " verbose";
      // The brackets show where each number ends: "347 2426" given as one argument prints as [347
      // 2426], while 2 and 33 given as two print as [2] [33].
      for (const std::string& number : request.numbers) text += " [" + number + "]";
      return text;
    }
  }
  // Reached only by a value that none of the cases above names; the function must still return
  // something there.
  return "?";
}

// The whole path that the tables check: the arguments, without the program's name, are parsed and
// then described.
std::string parsed(const std::vector<std::string>& arguments) {
  return described(parseCommandLine(arguments));
}

// The range --top says when its value is not in it: up to the largest count the program keeps.
const std::string kTopRange =
    "(a whole number from 1 to " + std::to_string(std::numeric_limits<std::size_t>::max()) + ")";

// One row of the tables. The name is shown when a check fails and is also what
// testing_support::CaseName has to label the test with; `expected` is compared whole with what
// described() gives, spaces included.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string expected;
};

// Holds no state, so a row cannot affect another through the fixture. The three tables below are
// instantiated over this one class.
class CommandLineCases : public testing::TestWithParam<Case> {};

// Written once for every table: a new case needs only a new row, and a row expecting an error is
// checked in the same way as one expecting a command.
TEST_P(CommandLineCases, ParseAsExpected) {
  const Case& c = GetParam();
  EXPECT_EQ(parsed(c.arguments), c.expected) << c.name;
}

// Commands that must be accepted. The expected text follows the order in described(), not the
// order typed, so {"--count", "2", "--phrases"} reads like any other phrases line. Repeating an
// option has two meanings here: a second --top replaces the first (2, then 7, gives top=7), while
// a second --frequencies is added after the first.
const Case kModes[] = {
    {"nothing: the program in the terminal", {}, "interactive"},
    {"list", {"--list", "2426"}, "list 2426"},
    {"list with a file", {"--list", "2426", "w.txt"}, "list 2426 file=w.txt"},
    {"longest before the number", {"--list", "--longest", "2426"}, "list 2426 longest"},
    {"any order of options and operands",
     {"2426", "--longest", "w.txt", "--list"},
     "list 2426 file=w.txt longest"},
    {"the empty number", {"--list", ""}, "list "},
    {"a repeated mode is the same mode", {"--list", "--list", "2"}, "list 2"},
    {"number", {"--number", "ciao"}, "number ciao"},
    {"number: the word after the option", {"perché", "--number"}, "number perché"},
    {"phrases: the defaults",
     {"--phrases", "2426"},
     "phrases keymap=e161 digits=any top=10 [2426]"},
    {"phrases: several numbers in order",
     {"--phrases", "2", "33", "1"},
     "phrases keymap=e161 digits=any top=10 [2] [33] [1]"},
    {"phrases: standard input", {"--phrases", "-"}, "phrases keymap=e161 digits=any top=10 [-]"},
    {"phrases: every option",
     {"--phrases", "--word-list", "w.txt", "--keymap=phonecode", "--digits", "fallback",
      "--max-digits=0", "--top", "3", "5551234"},
     "phrases word-list=w.txt keymap=phonecode digits=fallback max-digits=0 top=3 [5551234]"},
    {"phrases: a keymap file",
     {"--phrases", "--keymap", "./maps/mine.map", "2"},
     "phrases keymap=./maps/mine.map digits=any top=10 [2]"},
    {"phrases: digits none",
     {"--phrases", "--digits=none", "2"},
     "phrases keymap=e161 digits=none top=10 [2]"},
    {"phrases: all", {"--phrases", "--all", "2"}, "phrases keymap=e161 digits=any all [2]"},
    {"phrases: count", {"--count", "2", "--phrases"}, "phrases keymap=e161 digits=any count [2]"},
    {"phrases: rank the numbers",
     {"--phrases", "--rank", "--top=3", "-"},
     "phrases keymap=e161 digits=any top=3 rank [-]"},
    {"phrases: scores",
     {"--phrases", "--scores", "2"},
     "phrases keymap=e161 digits=any top=10 scores [2]"},
    {"phrases: frequencies by name",
     {"--phrases", "--frequencies", "it_IT", "2"},
     "phrases keymap=e161 digits=any top=10 frequencies=it_IT [2]"},
    {"phrases: frequencies mixed, in their order",
     {"--phrases", "--frequencies=./mine.lm", "--frequencies", "it_IT", "2"},
     "phrases keymap=e161 digits=any top=10 frequencies=./mine.lm frequencies=it_IT [2]"},
    {"phrases: no frequencies",
     {"--phrases", "--frequencies=none", "2"},
     "phrases keymap=e161 digits=any top=10 frequencies=none [2]"},
    {"phrases: the list's words alone",
     {"--phrases", "--only-list-words", "--count", "2"},
     "phrases keymap=e161 digits=any count only-list-words [2]"},
    {"phrases: verbose",
     {"--phrases", "--verbose", "2"},
     "phrases keymap=e161 digits=any top=10 verbose [2]"},
    {"phrases: the last --top wins",
     {"--phrases", "--top=2", "--top=7", "2"},
     "phrases keymap=e161 digits=any top=7 [2]"},
};
// Each instantiation over the same fixture needs a prefix of its own, here CommandLineModes;
// GoogleTest builds the full test name from it and the case's name.
INSTANTIATE_TEST_SUITE_P(CommandLineModes, CommandLineCases, testing::ValuesIn(kModes),
                         testing_support::CaseName());

// How options are recognised, whatever they do. An abbreviation must fit one option alone: "--lis"
// leaves out --live and "--lo" can only be --longest. The value after --top is taken before it is
// looked at, so "-1" fails as a count and not as an unknown option. The help rows require the
// parse to go on after an error, since a later --help still wins over it; between --help and
// --version the earlier one wins.
const Case kGnuConventions[] = {
    {"-- ends the options: a file named -x", {"--list", "2", "--", "-x"}, "list 2 file=-x"},
    {"-- ends the options: --help is a file",
     {"--list", "--", "2", "--help"},
     "list 2 file=--help"},
    {"./-x names a file", {"--list", "2", "./-x"}, "list 2 file=./-x"},
    {"a unique abbreviation", {"--lis", "--lo", "2"}, "list 2 longest"},
    {"an abbreviation with its value",
     {"--ph", "--dig=none", "--max=4", "2"},
     "phrases keymap=e161 digits=none max-digits=4 top=10 [2]"},
    {"an option value that looks like an option is a value",
     {"--phrases", "--top", "-1", "2"},
     "error: invalid --top '-1' " + kTopRange},
    {"help", {"--help"}, "help"},
    {"-h", {"-h"}, "help"},
    {"an abbreviation of help", {"--he"}, "help"},
    {"version", {"--version"}, "version"},
    {"help after a mode and its operand", {"--list", "2426", "--help"}, "help"},
    {"help wins over a wrong argument before it", {"--bogus", "--help"}, "help"},
    {"help wins over one after it", {"--help", "--bogus"}, "help"},
    {"help wins over an extra operand", {"extra", "--help"}, "help"},
    {"the first of help and version wins", {"--version", "--help"}, "version"},
    {"the first of help and version wins, help first", {"-h", "--version"}, "help"},
    {"help among short options", {"-hx"}, "help"},
};
// These rows mix commands and errors, which the shared test allows because both come back as text.
INSTANTIATE_TEST_SUITE_P(CommandLineConventions, CommandLineCases,
                         testing::ValuesIn(kGnuConventions), testing_support::CaseName());

// Mostly rejected commands with their exact messages, plus a few accepted live ones that mark the
// border: --phrases alone opens the live view, but --phrases --top=3 asks for a listing and so
// lacks its operand. Where several things are wrong, the row fixes which one is named: "--bogus"
// before "-x", and "b" as the first operand too many in "--list 2 a b". An operand that reads as a
// number, like "(055) 2426", gets the longer hint; "()" has no digit and does not.
const Case kUsageErrors[] = {
    {"an unknown long option", {"--bogus"}, "error: unrecognized option '--bogus'"},
    {"an unknown long option with a value",
     {"--bogus=1"},
     "error: unrecognized option '--bogus=1'"},
    {"longer than any option", {"--help-me"}, "error: unrecognized option '--help-me'"},
    {"a value without a name", {"--=2"}, "error: unrecognized option '--=2'"},
    {"an unknown short option", {"-x"}, "error: invalid option -- 'x'"},
    {"an ambiguous abbreviation",
     {"--l", "2"},
     "error: option '--l' is ambiguous; possibilities: '--list' '--longest' '--live'"},
    {"a missing value", {"--phrases", "2", "--top"}, "error: option '--top' requires an argument"},
    {"a value for an option without one",
     {"--list=2"},
     "error: option '--list' doesn't allow an argument"},
    {"the first of two errors", {"--bogus", "-x"}, "error: unrecognized option '--bogus'"},
    {"an unknown option in the file slot",
     {"--list", "2426", "-x"},
     "error: invalid option -- 'x'"},
    {"an operand for the program in the terminal", {"extra"}, "error: extra operand 'extra'"},
    {"a number for the program in the terminal",
     {"2426"},
     "error: extra operand '2426'; the program takes its number after it starts (type it, then "
     "Enter), --list NUMBER and --phrases NUMBER on the command line"},
    {"a number with separators for the program in the terminal",
     {"(055) 2426"},
     "error: extra operand '(055) 2426'; the program takes its number after it starts (type it, "
     "then Enter), --list NUMBER and --phrases NUMBER on the command line"},
    {"separators without a digit", {"()"}, "error: extra operand '()'"},
    {"an option of a mode without it",
     {"--longest"},
     "error: option '--longest' goes with '--list'"},
    {"an option of another mode",
     {"--number", "ciao", "--top=3"},
     "error: option '--top' goes with '--phrases'"},
    {"a list option for phrases",
     {"--phrases", "2", "--longest"},
     "error: option '--longest' goes with '--list'"},
    {"two modes",
     {"--list", "2", "--number"},
     "error: options '--list' and '--number' cannot be used together"},
    {"list: no number", {"--list"}, "error: missing operand"},
    {"list: no number, only options", {"--list", "--longest"}, "error: missing operand"},
    {"list: an extra operand", {"--list", "2", "a", "b"}, "error: extra operand 'b'"},
    {"list: a number with a letter",
     {"--list", "12a"},
     "error: the number must be 0 to 15 digits: '12a'"},
    {"list: 16 digits",
     {"--list", "1234567890123456"},
     "error: the number must be 0 to 15 digits: '1234567890123456'"},
    {"list: standard input as the words file",
     {"--list", "2", "-"},
     "error: the words file cannot be standard input; './-' names a file '-'"},
    {"number: no word", {"--number"}, "error: missing operand"},
    {"number: two words", {"--number", "a", "b"}, "error: extra operand 'b'"},
    {"phrases: no number is the live view",
     {"--phrases"},
     "live (no number) keymap=e161 digits=any top=10"},
    {"live alone", {"--live"}, "live keymap=e161 digits=any top=10"},
    {"live with phrases and the batch's options",
     {"--phrases", "--live", "--word-list", "w", "--keymap=phonecode", "--digits=none",
      "--max-digits=2", "--frequencies=none"},
     "live word-list=w keymap=phonecode digits=none max-digits=2 top=10 frequencies=none"},
    {"live: a number typed already",
     {"--live", "347 2426"},
     "live keymap=e161 digits=any top=10 [347 2426]"},
    {"live: two numbers", {"--live", "2", "3"}, "error: extra operand '3'"},
    {"live: standard input",
     {"--live", "-"},
     "error: '-' reads the numbers from standard input, which --live reads the keys from"},
    {"live: what the batch prints for each number",
     {"--live", "--count"},
     "error: options '--live' and '--count' cannot be used together"},
    {"live: the scores",
     {"--phrases", "--scores", "--live"},
     "error: options '--live' and '--scores' cannot be used together"},
    {"phrases: no number but a listing is the batch's error",
     {"--phrases", "--top=3"},
     "error: missing operand"},
    {"live and list",
     {"--live", "--list", "2"},
     "error: options '--live' and '--list' cannot be used together"},
    {"phrases: standard input and a number",
     {"--phrases", "-", "2"},
     "error: '-' reads the numbers from standard input: no NUMBER goes with it"},
    {"phrases: top 0", {"--phrases", "--top=0", "2"}, "error: invalid --top '0' " + kTopRange},
    {"phrases: top with letters",
     {"--phrases", "--top=3x", "2"},
     "error: invalid --top '3x' " + kTopRange},
    {"phrases: top too large",
     {"--phrases", "--top=99999999999999999999999", "2"},
     "error: invalid --top '99999999999999999999999' " + kTopRange},
    {"phrases: max-digits negative",
     {"--phrases", "--max-digits=-1", "2"},
     "error: invalid --max-digits '-1' (a whole number)"},
    {"phrases: max-digits empty",
     {"--phrases", "--max-digits=", "2"},
     "error: invalid --max-digits '' (a whole number)"},
    {"phrases: an unknown digit rule",
     {"--phrases", "--digits=some", "2"},
     "error: invalid argument 'some' for '--digits' (any, none or fallback)"},
    {"phrases: all and count",
     {"--phrases", "--all", "--count", "2"},
     "error: options '--all' and '--count' cannot be used together"},
    {"phrases: rank and all",
     {"--phrases", "--rank", "--all", "2"},
     "error: --rank cannot be used with --all or --count"},
    {"phrases: count and rank",
     {"--phrases", "--count", "--rank", "2"},
     "error: --rank cannot be used with --all or --count"},
    {"phrases: scores and all",
     {"--phrases", "--scores", "--all", "2"},
     "error: --scores cannot be used with --all or --count"},
    {"phrases: count and scores",
     {"--phrases", "--count", "--scores", "2"},
     "error: --scores cannot be used with --all or --count"},
    {"phrases: top and all",
     {"--phrases", "--top=3", "--all", "2"},
     "error: options '--top' and '--all' cannot be used together"},
    {"phrases: count and top",
     {"--phrases", "--count", "--top=3", "2"},
     "error: options '--count' and '--top' cannot be used together"},
    {"phrases: an option as the word list",
     {"--phrases", "--word-list", "--all", "2"},
     "error: option '--word-list' needs a file name, not '--all'; './--all' names that file"},
    {"phrases: standard input as the keymap",
     {"--phrases", "--keymap", "-", "2"},
     "error: option '--keymap' needs a file name, not '-'; './-' names that file"},
    {"phrases: none mixed with frequencies",
     {"--phrases", "--frequencies=none", "--frequencies=it_IT", "2"},
     "error: --frequencies none cannot be mixed with other frequencies"},
    {"phrases: frequencies mixed with none",
     {"--phrases", "--frequencies=it_IT", "--frequencies=none", "2"},
     "error: --frequencies none cannot be mixed with other frequencies"},
    {"phrases: scores by shape",
     {"--phrases", "--scores", "--frequencies=none", "2"},
     "error: --scores cannot be used with --frequencies none: without word frequencies the "
     "phrases have no scores"},
    {"phrases: by shape with scores",
     {"--phrases", "--frequencies", "none", "-", "--scores"},
     "error: --scores cannot be used with --frequencies none: without word frequencies the "
     "phrases have no scores"},
    {"phrases: empty frequencies",
     {"--phrases", "--frequencies=", "2"},
     "error: option '--frequencies' needs a file name, not ''"},
    {"phrases: an option as the frequencies",
     {"--phrases", "--frequencies", "--all", "2"},
     "error: option '--frequencies' needs a file name, not '--all'; './--all' names that file"},
    {"phrases: an empty word list",
     {"--phrases", "--word-list=", "2"},
     "error: option '--word-list' needs a file name, not ''"},
};
// A message changed in the parser must be changed in this table too, since the texts are compared
// whole and not by their beginnings.
INSTANTIATE_TEST_SUITE_P(CommandLineUsageErrors, CommandLineCases, testing::ValuesIn(kUsageErrors),
                         testing_support::CaseName());

// A value each kind of option takes that differs from its default.
std::string valueUnlikeTheDefault(ValueKind kind) {
  // Each value carries its "=", so that it can be joined to the option's name as a single
  // argument; an option without a value gets an empty string. The values must stay unlike the
  // defaults: --top=3 changes the command because the default is 10, while --top=10 would describe
  // the same command as no option at all.
  switch (kind) {
    case ValueKind::kNone:
      return "";
    case ValueKind::kFile:
      return "=w.txt";
    case ValueKind::kKeymap:
      return "=phonecode";
    case ValueKind::kDigitRule:
      return "=none";
    case ValueKind::kWhole:
      return "=3";
    case ValueKind::kFrequencies:
      return "=en_US";
  }
  // For a kind that the switch does not name, the option is given without a value, as for kNone.
  return "";
}

// Every option that sets something of its mode changes the parsed command: a row whose effect is
// missing or sets nothing would be taken and then ignored.
TEST(CommandLine, EveryOptionOfAModeChangesTheCommand) {
  // Walks the parser's own table, so an option added there is tested without a new row here, as
  // long as valueUnlikeTheDefault has a value for its kind.
  for (const OptionRow& row : optionTable()) {
    // Leaves out the options that belong to every mode and those that select a mode. Mode{} stands
    // for a row that selects none.
    if (row.modes == kEveryMode || row.selects != Mode{}) continue;
    // The option is tried in its home mode, because in another one it would be refused as going
    // with a different mode.
    const std::string mode = "--" + std::string(modeRow(homeMode(row)).option);
    const std::string option = "--" + std::string(row.longName) + valueUnlikeTheDefault(row.value);
    // Both commands have the same mode and the same operand "2", so the option is the only thing
    // that can make their descriptions differ.
    const std::string plain = parsed({mode, "2"});
    const std::string withOption = parsed({mode, option, "2"});
    // This also fails when the option is parsed correctly but described() does not print the field
    // it sets.
    EXPECT_NE(withOption, plain) << option;
    // Needed beside the check above: an error message also differs from the plain command, so a
    // refused option would pass the first check alone.
    EXPECT_EQ(withOption.find("error"), std::string::npos) << option << ": " << withOption;
  }
}

// getopt_long keeps its place between calls: each parse starts afresh, also after one that
// stopped in the middle of a cluster of short options.
TEST(CommandLine, ParsesAgainAndAgain) {
  // The unknown x comes first in the cluster, yet the h after it is still read and wins.
  EXPECT_EQ(parsed({"-xh"}), "help");
  EXPECT_EQ(parsed({"--list", "2"}), "list 2");
  // The same x without an h must now be an error; a "help" here would mean that something of the
  // first parse was kept.
  EXPECT_EQ(parsed({"-x"}), "error: invalid option -- 'x'");
  // Repeats the second parse, this time right after one that failed, and must give the same
  // result.
  EXPECT_EQ(parsed({"--list", "2"}), "list 2");
}

// Options after operands stay options when POSIXLY_CORRECT is set, so that "--longest" there is
// never taken as the words file.
TEST(CommandLine, OptionsAfterOperandsWhateverTheEnvironment) {
  ::setenv("POSIXLY_CORRECT", "1", 1);
  // Both parses have to run while the variable is set. Their results are kept and compared only
  // after it is removed, so that later tests in the same process do not see it.
  const std::string withPosixOrder = parsed({"--list", "2", "--longest"});
  const std::string withAFile = parsed({"--list", "2", "w.txt", "-x"});
  ::unsetenv("POSIXLY_CORRECT");
  // With the variable set, getopt_long by itself stops at the first operand, "2", and would leave
  // "--longest" as an operand.
  EXPECT_EQ(withPosixOrder, "list 2 longest");
  // Here the number and the file are both given already, so an "-x" read as an operand would be
  // reported as an extra one instead of as an invalid option.
  EXPECT_EQ(withAFile, "error: invalid option -- 'x'");
}

// The parser's error holds only the message; the report adds the program's name before it and the
// pointer to --help on a second line.
TEST(CommandLine, AUsageErrorSaysWhereToLook) {
  std::ostringstream errors;
  reportUsageError(parseCommandLine(std::vector<std::string>{"--bogus"}), errors);
  EXPECT_EQ(errors.str(),
            "digilex: unrecognized option '--bogus'\n"
            "Try 'digilex --help' for more information.\n");
}

// Keeps what is written; fails every write with `failure` when it is not 0.
class StringWriter final : public words::TextWriter {
 public:
  // `failure` is an errno value. The default 0 means that writing succeeds, so the same class
  // serves both the error test and the test that reads the output.
  explicit StringWriter(int failure = 0) : failure_(failure) {}
  // Throws before anything is appended, so text() stays empty in a writer that fails.
  bool write(std::string_view text) override {
    if (failure_ != 0) throw words::WriteError(failure_);
    text_ += text;
    return true;
  }
  // Fails like write(), so the error comes up whether a command meets it while writing or only at
  // the final flush.
  bool flush() override {
    if (failure_ != 0) throw words::WriteError(failure_);
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  // Set once by the constructor: a writer fails at every call or at none, never partway through
  // the output.
  int failure_;
  std::string text_;
};

// Every mode's output on a full disk or a closed descriptor: a write error, status 2.
TEST(CommandLine, AWriteErrorOfEveryModeIsReportedWithStatus2) {
  // Owns the directory of the two files below, so it must outlive every command that reads them.
  const testing_support::TemporaryHome home;
  const std::string list = (home.path() / "list").string();
  // The stream is a temporary that closes at the end of the statement, so the word is in the file
  // before any command opens it.
  std::ofstream(list) << "ciao\n";
  const std::string words = (home.path() / "words").string();
  // Capitals and a CR LF line end, unlike the plain word list above.
  std::ofstream(words) << "CIAO\r\n";
  // Each of these has something to write and is otherwise valid, so the failing writer is the only
  // source of an error. The --list commands read `words` and the --phrases commands read `list`.
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"--number", "ciao"},
      {"--number", "perché"},
      {"--list", "2426", words},
      {"--list", "--longest", "2426", words},
      {"--phrases", "--word-list", list, "2426"},
      {"--phrases", "--word-list", list, "--count", "2426"}};
  // ENOSPC is the full disk and EBADF the closed descriptor; two values also show that the message
  // follows the error code and is not a fixed text.
  for (const int failure : {ENOSPC, EBADF}) {
    for (const std::vector<std::string>& arguments : commands) {
      // A new writer and a new error stream for each run, so that the text compared below comes
      // from this command alone.
      StringWriter out(failure);
      std::ostringstream errors;
      EXPECT_EQ(runCommand(parseCommandLine(arguments), "/nonexistent", 0, out, errors), 2)
          << arguments[0];
      // Compared whole, so the error must be said once and with nothing around it. The reason is
      // taken from the generic category, because its wording belongs to the platform.
      EXPECT_EQ(errors.str(),
                "digilex: write error: " + std::generic_category().message(failure) + "\n")
          << arguments[0];
    }
  }
}

// Runs commands to their end with a writer that works, and checks status, output and errors
// together.
TEST(CommandLine, RunsHelpVersionAndUsageErrors) {
  // One run and all that can be seen of it: the exit status, what goes to the output and what goes
  // to the errors.
  struct Run {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string errors;
  };
  // The help text names the default frequencies, which depend on an environment variable, so the
  // expected text is built from the same variable and the same "/nonexistent" path that the run
  // gets; a fixed text would fail wherever the variable is set. In every row one of `out` and
  // `errors` is empty: status 0 goes with output alone, status 2 with an error alone.
  const Run runs[] = {
      {{"--help"},
       0,
       helpText(defaultFrequenciesShown(std::getenv(kFrequenciesVariable), "/nonexistent")),
       ""},
      {{"--version"}, 0, versionText("digilex"), ""},
      {{"--number", "ciao"}, 0, "2426\n", ""},
      {{"--bogus"},
       2,
       "",
       "digilex: unrecognized option '--bogus'\nTry 'digilex --help' for more information.\n"},
      {{"--list", "2", "/nonexistent/words.txt"},
       2,
       "",
       "digilex: /nonexistent/words.txt: No such file or directory\n"},
      // Without a terminal (runCommand has none): no number is the error it always was, and
      // --live says what it needs.
      {{"--phrases"},
       2,
       "",
       "digilex: missing operand\nTry 'digilex --help' for more information.\n"},
      {{"--live"},
       2,
       "",
       "digilex: --live: needs a terminal on standard input and standard error\n"},
  };
  // Only the first argument labels a failure, which is enough here because the rows start with
  // different options.
  for (const Run& run : runs) {
    // Without an argument the failure is 0, so this writer keeps the text for the comparison
    // below.
    StringWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runCommand(parseCommandLine(run.arguments), "/nonexistent", 0, out, errors),
              run.status)
        << run.arguments[0];
    EXPECT_EQ(out.text(), run.out) << run.arguments[0];
    // Checked for the successful runs too, where it must be empty: a stray message fails the test
    // even when the output and the status are right.
    EXPECT_EQ(errors.str(), run.errors) << run.arguments[0];
  }
}

}  // namespace
}  // namespace digilex::cli
