#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "text/message.h"

namespace digilex::cli {

// The modes of the program, as bits so that an option can belong to several.
enum Mode : unsigned {
  kInteractive = 1u << 0,  // no mode option: the program in the terminal
  kList = 1u << 1,         // --list
  kNumber = 1u << 2,       // --number
  kPhrases = 1u << 3,      // --phrases
};
constexpr unsigned kEveryMode = kInteractive | kList | kNumber | kPhrases;

enum class OptionId {
  kHelp,
  kVersion,
  kList,
  kNumber,
  kPhrases,
  kLongest,
  kWordList,
  kKeymap,
  kDigits,
  kMaxDigits,
  kTop,
  kAll,
  kCount,
  kRank,
  kScores,
  kFrequencies,
  kLive,
  kListWordsOnly,
  kVerbose,
};

// What an option's value is, for the checks of the parser and the completions.
enum class ValueKind {
  kNone,         // the option takes no value
  kFile,         // a file name
  kKeymap,       // the name of a shipped keymap, or a keymap file
  kDigitRule,    // any, none or fallback
  kWhole,        // a whole number
  kFrequencies,  // the name of an installed model, a frequency file, or none
};

// Options of one group exclude each other: the second of them given is a usage error.
enum class OptionGroup {
  kNone,
  kListing,  // what --phrases prints for each number: --top, --all or --count
};

// What an option does to the command: takes its value (empty for an option without one) into
// `command`. Gives the usage error's text when the value is wrong, or an empty text.
using OptionEffect = text::Message (*)(Command& command, const std::string& value);

// One option: its names, its value, its modes, its help and its effect, together.
struct OptionRow {
  OptionId id;
  std::string_view longName;  // without the leading "--"
  char shortName = 0;         // 0: none
  ValueKind value = ValueKind::kNone;
  std::string_view valueName{};  // as --help shows it: --top=N
  unsigned modes = 0;            // the modes the option belongs to
  Mode selects{};                // for a mode option, its mode; otherwise 0
  OptionGroup group = OptionGroup::kNone;
  // For an option of --phrases, whether it says what the batch prints for each number, which
  // the live view (--live) has no use for and refuses.
  bool batchOnly = false;
  // None for the options that ask for a mode or an answer (--list, --help) rather than set
  // something of it.
  OptionEffect effect = nullptr;
  std::string_view help{};  // one sentence, wrapped by --help
};

// A mode as the synopsis and the completions show it.
struct ModeRow {
  Mode mode;
  std::string_view option;    // the option that selects it, empty for the interactive program
  std::string_view operands;  // as the synopsis writes them
  std::string_view heading;   // the heading of its options in --help
};

// Every option of the program, in the order of --help.
std::span<const OptionRow> optionTable();
// Every mode, in the order of the synopsis.
std::span<const ModeRow> modeTable();

const OptionRow& optionRow(OptionId id);
const ModeRow& modeRow(Mode mode);

// The mode an option is told of under (in --help, in "goes with" and in the completions): the
// interactive program for the options of every mode, otherwise the first mode it belongs to.
Mode homeMode(const OptionRow& row);

// The names of the keymaps that ship with the program.
std::span<const std::string_view> shippedKeymaps();
// The rules of --digits, as typed.
std::span<const std::string_view> digitRuleNames();

}  // namespace digilex::cli
