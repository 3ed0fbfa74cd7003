/*
 * Turns the arguments of digilex into a Command and runs the commands that need no terminal.
 * Parsing goes in stages: getopt_long sorts the arguments into options and operands, the options
 * settle the mode and fill in the Command, and the mode then checks its operands. The first
 * mistake found becomes a Command of kind kUsageError, so parsing itself prints nothing. Running
 * hands the request to its mode, after choosing the word frequencies for phrases, and turns
 * exceptions into an exit status.
 */
#include "cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/frequencies_in_force.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "frequencies/frequency_sources.h"
#include "modes/exit_status.h"
#include "modes/mode_error.h"
#include "text/message.h"
#include "words_file/keypad_letters.h"

namespace digilex::cli {

namespace {

// getopt_long's value of the long option at table index i; above every character, so that a
// short option and a long one never share a value.
constexpr int kLongBase = 0x100;

// One option as given. `row` points into the option table, so pointers can be compared to tell
// whether two are the same option; `value` is empty for an option that takes none.
struct Given {
  const OptionRow* row;
  std::string value;
};

// An argument as typed, in quotes.
text::Message inQuotes(std::string_view text) {
  return text::Message("'") << text::shown(text) << "'";
}

// An option of the table by its long name, in quotes.
text::Message longName(const OptionRow& row) {
  return text::Message("'--") << text::Message::own(row.longName) << "'";
}

// Finds the row behind a value of getopt_long: a long option by its index (0x103 is row 3), a
// short one by its letter. Null when no row has it, as for an unknown letter or the 0 that stands
// for an unknown long option.
const OptionRow* rowOfValue(int value) {
  const std::span<const OptionRow> table = optionTable();
  if (value >= kLongBase && static_cast<std::size_t>(value - kLongBase) < table.size()) {
    return &table[static_cast<std::size_t>(value - kLongBase)];
  }
  for (const OptionRow& row : table) {
    // Rows without a short name hold 0, which must not match a value of 0.
    if (row.shortName != 0 && row.shortName == value) return &row;
  }
  return nullptr;
}

// The message for a long option getopt_long did not take: `argument` as typed ("--fo=x").
text::Message unknownLongOption(std::string_view argument) {
  // For "--fo=x" the '=' is at 4, so 2 characters are taken: "fo". Without '=', npos - 2 is still
  // far past the end and substr stops at the end. The argument must have its two dashes, or substr
  // throws.
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::vector<std::string_view> candidates;
  for (const OptionRow& row : optionTable()) {
    if (row.longName.starts_with(name)) candidates.push_back(row.longName);
  }
  // An empty name, as in "--=x", is a prefix of every option, so listing the possibilities would
  // list the whole table.
  if (name.empty() || candidates.size() < 2) {
    return text::Message("unrecognized option ") << inQuotes(argument);
  }
  text::Message message = text::Message("option '--")
                          << text::shown(name) << "' is ambiguous; possibilities:";
  for (const std::string_view candidate : candidates) {
    message << " '--" << text::Message::own(candidate) << "'";
  }
  return message;
}

// Parses one command line: construct it, then call parse() once, as the options and operands pile
// up in its members. `argv_` points into the strings of `storage_`, so a copy would still point
// into the original.
class Parser {
 public:
  // Builds the argv that getopt_long expects: a program name first, which it skips, then writable
  // C strings and a null pointer. The pointers are taken only once `storage_` is complete, because
  // growing it could move the characters of short strings.
  explicit Parser(std::span<const std::string> arguments) {
    storage_.reserve(arguments.size() + 1);
    storage_.emplace_back("digilex");
    storage_.insert(storage_.end(), arguments.begin(), arguments.end());
    for (std::string& argument : storage_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
  }

  // Help and version win over any mistake elsewhere on the line, so "--help --foo" still shows the
  // help. Mistakes in the options' form come before those of mode and operands.
  Command parse() {
    readOptions();
    if (helpOrVersion_ != nullptr) {
      return commandOf(helpOrVersion_->id == OptionId::kHelp ? Action::kHelp : Action::kVersion);
    }
    if (!error_.empty()) return usageError(error_);
    return readMode();
  }

 private:
  // Keeps the first message only: the scan goes on after a mistake, to find a later --help or
  // --version.
  void note(text::Message message) {
    if (error_.empty()) error_ = std::move(message);
  }

  // Builds getopt_long's two descriptions of the options from the table, then sorts the arguments
  // into `given_`, `operands_`, `helpOrVersion_` and `error_`. It decides nothing about modes,
  // which need all the options first.
  void readOptions() {
    std::vector<option> longOptions;
    // '-': every operand is returned in its place (value 1), which keeps the options after
    // operands whatever POSIXLY_CORRECT says; ':': a missing value is told apart from the rest.
    std::string shortOptions = "-:";
    const std::span<const OptionRow> table = optionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
      const OptionRow& row = table[i];
      // getopt_long reads the name as a C string, so the table's names must end in a null
      // character. The value returned carries the row's index, which rowOfValue() undoes.
      longOptions.push_back({row.longName.data(),
                             row.value == ValueKind::kNone ? no_argument : required_argument,
                             nullptr, kLongBase + static_cast<int>(i)});
      if (row.shortName != 0) {
        shortOptions += row.shortName;
        if (row.value != ValueKind::kNone) shortOptions += ':';
      }
    }
    // getopt_long finds the end of the array by this row of zeros.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    const int argc = static_cast<int>(argv_.size() - 1);
    optind = 0;  // glibc: start afresh, whatever an earlier parse left
    opterr = 0;  // the messages are this parser's
    for (;;) {
      const int value =
          ::getopt_long(argc, argv_.data(), shortOptions.c_str(), longOptions.data(), nullptr);
      if (value == -1) break;
      if (value == 1) {
        operands_.emplace_back(optarg);
        continue;
      }
      // On a failure the value is only '?' or ':', and `optopt` tells which option it was. The row
      // may be null here; the branches that use it are those where getopt_long knew the option.
      const OptionRow* row = rowOfValue(value == '?' || value == ':' ? optopt : value);
      if (value == ':') {
        note(text::Message("option ") << longName(*row) << " requires an argument");
      } else if (value == '?') {
        // Three failures share '?'. With `optopt` 0 the long name is unknown or ambiguous, and
        // `optind` has already moved past it, hence the - 1. A value from kLongBase up is a known
        // long option given "=value" it does not take. The rest are unknown short letters.
        if (optopt == 0) {
          note(unknownLongOption(argv_[static_cast<std::size_t>(optind - 1)]));
        } else if (optopt >= kLongBase) {
          note(text::Message("option ") << longName(*row) << " doesn't allow an argument");
        } else {
          const char given = static_cast<char>(optopt);
          note(text::Message("invalid option -- ") << inQuotes(std::string_view(&given, 1)));
        }
      } else if (row->id == OptionId::kHelp || row->id == OptionId::kVersion) {
        // With both --help and --version, the first one given decides.
        if (helpOrVersion_ == nullptr) helpOrVersion_ = row;
      } else {
        // `optarg` is null for an option without a value, and a std::string cannot be made from
        // null.
        given_.push_back({row, optarg != nullptr ? optarg : ""});
      }
    }
    // These are operands even when they begin with '-'. The last element of `argv_`, the null
    // pointer, is left out.
    operands_.insert(operands_.end(), argv_.begin() + optind, argv_.end() - 1);  // after "--"
  }

  static Command commandOf(Action action) {
    Command command;
    command.action = action;
    return command;
  }

  // Starts from a fresh Command, so nothing that the options had already set goes along with the
  // error.
  static Command usageError(text::Message message) {
    Command command = commandOf(Action::kUsageError);
    command.error = std::move(message);
    return command;
  }

  static text::Message exclusionMessage(const OptionRow& first, const OptionRow& second) {
    return text::Message("options ")
           << longName(first) << " and " << longName(second) << " cannot be used together";
  }

  // Settles the mode, checks that each option belongs to it, applies the options, and only then
  // lets the mode read its operands. That order decides which message is shown when several things
  // are wrong.
  Command readMode() {
    const OptionRow* modeOption = nullptr;
    for (const Given& given : given_) {
      // An empty Mode marks an option that selects no mode. Several options may select the same
      // mode; only different ones clash.
      if (given.row->selects == Mode{}) continue;
      if (modeOption != nullptr && modeOption->selects != given.row->selects) {
        return usageError(exclusionMessage(*modeOption, *given.row));
      }
      modeOption = given.row;
    }
    const Mode mode = modeOption != nullptr ? modeOption->selects : kInteractive;
    for (const Given& given : given_) {
      // `modes` is a set of bits, one for each mode the option may go with. Without a mode option
      // the test is against kInteractive, so an option of another mode is refused and the message
      // names its home mode.
      if ((given.row->modes & mode) != 0) continue;
      return usageError(text::Message("option ")
                        << longName(*given.row) << " goes with '--"
                        << text::Message::own(modeRow(homeMode(*given.row)).option) << "'");
    }
    Command command;
    if (text::Message error = applyOptions(command); !error.empty()) return usageError(error);
    if (text::Message error = conflictOf(command); !error.empty()) return usageError(error);
    switch (mode) {
      case kList:
        return readList(std::move(command));
      case kNumber:
        return readNumber(std::move(command));
      case kPhrases:
        return readPhrases(std::move(command));
      case kInteractive:
        break;
    }
    if (!operands_.empty()) {
      text::Message message = text::Message("extra operand ") << inQuotes(operands_[0]);
      if (looksLikeANumber(operands_[0])) {
        message << "; the program takes its number after it starts (type it, then Enter), "
                   "--list NUMBER and --phrases NUMBER on the command line";
      }
      return usageError(std::move(message));
    }
    return commandOf(Action::kInteractive);
  }

  // Digits, with or without the separators of a telephone number ("055 2426", "(02) 1234").
  static bool looksLikeANumber(std::string_view text) {
    // At least one digit is required, so "-" or "()" alone is no number; one other character, as
    // in "12a", rules it out too.
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(text.begin(), text.end(), [](char c) {
             return (c >= '0' && c <= '9') ||
                    std::string_view("-/.()+ ").find(c) != std::string_view::npos;
           });
  }

  // Each given option's effect on `command`, in the order given: the first wrong value, or two
  // options of one group, is the error.
  text::Message applyOptions(Command& command) const {
    // Holds at most one row for each group, enough to recognise the next option of that group as a
    // rival.
    std::vector<const OptionRow*> groupGiven;  // the first option given of each group
    for (const Given& given : given_) {
      const OptionRow& row = *given.row;
      if (text::Message error = fileNameError(row, given.value); !error.empty()) return error;
      if (row.group != OptionGroup::kNone) {
        const auto first =
            std::find_if(groupGiven.begin(), groupGiven.end(),
                         [&row](const OptionRow* other) { return other->group == row.group; });
        if (first == groupGiven.end()) {
          // The same option may be repeated, and its effect is then applied again; another option
          // of the group is an error.
          groupGiven.push_back(&row);
        } else if (*first != &row) {
          return exclusionMessage(**first, row);
        }
      }
      if (row.effect == nullptr) continue;
      if (text::Message error = row.effect(command, given.value); !error.empty()) return error;
    }
    return {};
  }

  // The options given that cannot go together, decided here once all of them are taken, so
  // that the command fails as a usage error before any file is read: the first conflict's
  // message, or nothing.
  static text::Message conflictOf(const Command& command) {
    const words::PhrasesRequest& phrases = command.phrases;
    const bool unranked = phrases.listing != words::PhraseListing::kBest;
    // the ranking and its scores are the best phrases': every phrase and the count are unranked
    if (phrases.rank && unranked) return "--rank cannot be used with --all or --count";
    if (phrases.scores && unranked) return "--scores cannot be used with --all or --count";
    const std::vector<std::string>& frequencies = command.frequencies;
    const bool none = std::find(frequencies.begin(), frequencies.end(), words::kNoFrequencies) !=
                      frequencies.end();
    // One "none" must be the whole list: a second entry is refused, even if it is "none" again.
    if (none && frequencies.size() > 1) {
      return "--frequencies none cannot be mixed with other frequencies";
    }
    if (none && phrases.scores) {
      return "--scores cannot be used with --frequencies none: without word frequencies the "
             "phrases have no scores";
    }
    return {};
  }

  // A file's value that would be taken for an option or standard input, or is empty.
  static text::Message fileNameError(const OptionRow& row, const std::string& value) {
    // Only these kinds name files; other values may begin with '-' as far as this check goes.
    // getopt_long takes the next argument as the value whatever it looks like, so in "--keymap
    // --rank" the value would be "--rank", which is caught here.
    if (row.value != ValueKind::kFile && row.value != ValueKind::kKeymap &&
        row.value != ValueKind::kFrequencies) {
      return {};
    }
    if (!value.empty() && value[0] != '-') return {};
    text::Message message = text::Message("option ")
                            << longName(row) << " needs a file name, not " << inQuotes(value);
    if (!value.empty())
      message << "; '"
              << "./" << text::shown(value) << "' names that file";
    return message;
  }

  // Takes a number and, optionally, a words file. Without the second operand `wordsFile` stays as
  // the request has it by default.
  Command readList(Command command) const {
    command.action = Action::kList;
    if (operands_.empty()) return usageError("missing operand");
    if (operands_.size() > 2) {
      return usageError(text::Message("extra operand ") << inQuotes(operands_[2]));
    }
    if (!words::isListNumber(operands_[0])) {
      return usageError(text::Message("the number must be 0 to ")
                        << words::kMaxNumberLength << " digits: " << inQuotes(operands_[0]));
    }
    command.list.number = operands_[0];
    if (operands_.size() == 2) {
      if (operands_[1] == "-") {
        return usageError("the words file cannot be standard input; './-' names a file '-'");
      }
      command.list.wordsFile = std::filesystem::path(operands_[1]);
    }
    return command;
  }

  Command readNumber(Command command) const {
    command.action = Action::kNumber;
    if (operands_.empty()) return usageError("missing operand");
    if (operands_.size() > 1) {
      return usageError(text::Message("extra operand ") << inQuotes(operands_[1]));
    }
    command.word = operands_[0];
    return command;
  }

  // Without operands this is the live view even when --live was not given; `live` stays false
  // then, which lets runCommand() report a missing operand when there is no terminal.
  Command readPhrases(Command command) const {
    if (command.live || operands_.empty()) return readLive(std::move(command));
    command.action = Action::kPhrases;
    // "-" must stand alone: "--phrases -" is accepted, "--phrases 23 -" is not. Several plain
    // numbers are fine and keep their order.
    if (operands_.size() > 1) {
      for (const std::string& operand : operands_) {
        if (operand == "-") {
          return usageError("'-' reads the numbers from standard input: no NUMBER goes with it");
        }
      }
    }
    command.phrases.numbers = operands_;
    return command;
  }

  // The live view: at most one number, typed already when it opens; none of the options of
  // what the batch prints for each number.
  Command readLive(Command command) const {
    // An option for batch output shows that a batch was wanted. Without --live the real mistake is
    // therefore the missing number; with it, the two options exclude each other.
    for (const Given& given : given_) {
      if (!given.row->batchOnly) continue;
      if (!command.live) return usageError("missing operand");
      return usageError(exclusionMessage(optionRow(OptionId::kLive), *given.row));
    }
    if (operands_.size() > 1) {
      return usageError(text::Message("extra operand ") << inQuotes(operands_[1]));
    }
    if (!operands_.empty() && operands_[0] == "-") {
      return usageError(
          "'-' reads the numbers from standard input, which --live reads the keys "
          "from");
    }
    command.action = Action::kLive;
    command.phrases.numbers = operands_;
    return command;
  }

  // Owns the characters that `argv_` points to, so it must not change once the constructor is
  // done.
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
  std::vector<Given> given_;
  std::vector<std::string> operands_;
  const OptionRow* helpOrVersion_ = nullptr;
  text::Message error_;
};

}  // namespace

// May be called again, since each call has its own Parser, but not from two threads at once:
// getopt_long keeps its state in global variables.
Command parseCommandLine(std::span<const std::string> arguments) {
  return Parser(arguments).parse();
}

void reportUsageError(const Command& command, std::ostream& errors) {
  words::reportError(words::ModeError(command.error), errors);
  errors << "Try 'digilex --help' for more information.\n";
}

// Returns the exit status of the command. kLive and kInteractive need a terminal, so here they end
// in an error. Whatever a mode throws is reported to `errors` and becomes a status.
int runCommand(const Command& command, const std::filesystem::path& driveC, int input,
               words::TextWriter& out, std::ostream& errors) {
  try {
    int status = 0;
    switch (command.action) {
      case Action::kHelp:
        out.write(helpText(defaultFrequenciesShown(std::getenv(kFrequenciesVariable), driveC)));
        out.flush();
        break;
      case Action::kVersion:
        out.write(versionText("digilex"));
        out.flush();
        break;
      case Action::kList:
        status = words::runList(command.list, driveC, out, errors);
        break;
      case Action::kNumber:
        status = words::runNumber(command.word, out, errors);
        break;
      case Action::kPhrases: {
        // A copy, because the command is const and the frequencies in force still have to be
        // filled in.
        words::PhrasesRequest request = command.phrases;
        const char* variable = std::getenv(kFrequenciesVariable);
        // Only the default follows the list's language: its words are sampled for it alone.
        const bool byDefault =
            command.frequencies.empty() && (variable == nullptr || *variable == '\0');
        // The word list is sampled only when neither --frequencies nor a non-empty variable has
        // chosen; otherwise an empty sample is passed and the list is not sampled for this.
        const FrequenciesChoice frequencies = frequenciesInForce(
            command.frequencies, variable,
            byDefault ? listSample(request.wordList, driveC) : words::WordListSample(),
            defaultPlaces());
        // A note is only told: the run goes on with the sources chosen.
        if (!frequencies.note.empty()) {
          words::reportError(words::ModeError(text::Message::own(frequencies.note)), errors);
        }
        request.frequencies = frequencies.sources;
        // Only a ranking, and the words they know well, read them (see runPhrases).
        const bool ranked = request.rank || request.listing == words::PhraseListing::kBest;
        // False only for an unranked listing limited to the list's own words. A bad value of the
        // variable then does no harm, as nothing would be read from it, and is not reported.
        const bool read = ranked || !request.listWordsOnly;
        // Values on the command line take the variable's place, so its mistakes count only when
        // none were given.
        if (read && command.frequencies.empty() && !request.frequencies.empty()) {
          if (std::optional<text::Message> error = frequenciesVariableError(variable)) {
            words::reportError(words::ModeError(text::Message::own(kFrequenciesVariable)
                                                << "=" << text::shown(variable) << ": " << *error),
                               errors);
            return words::kStatusError;
          }
        }
        // Said to `errors`, which keeps `out` for the phrases alone.
        if (command.verbose) {
          // (What it shows comes partly from outside: the variable, the cache's folder.)
          text::Message said = text::Message("word frequencies: ")
                               << text::shown(frequencies.shown) << " ("
                               << text::shown(frequencies.why) << ")";
          if (!request.listWordsOnly && !request.frequencies.empty()) {
            said << "; the words they know well join the list's";
          }
          words::reportError(words::ModeError("", said), errors);
        }
        status = words::runPhrases(request, driveC, input, out, errors);
        break;
      }
      case Action::kUsageError:
        reportUsageError(command, errors);
        return words::kStatusError;
      case Action::kLive:
        // Made anew with just the message, so that this ends like any other usage error, with the
        // pointer to --help.
        if (!command.live) {  // --phrases without a number, and no terminal
          Command missing;
          missing.error = "missing operand";
          reportUsageError(missing, errors);
          return words::kStatusError;
        }
        words::reportError(
            words::ModeError("--live", "needs a terminal on standard input and standard error"),
            errors);
        return words::kStatusError;
      case Action::kInteractive:
        words::reportError(
            words::ModeError(text::Message("no mode without a terminal was asked for")), errors);
        return words::kStatusError;
    }
    return status;  // each mode has flushed its output, or said why it could not
  } catch (...) {
    return words::reportFailure(std::current_exception(), errors);
  }
}

}  // namespace digilex::cli
