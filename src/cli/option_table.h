#pragma once

#include <span>
#include <string_view>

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
};

// What an option's value is, for the checks of the parser and the completions.
enum class ValueKind {
  kNone,       // the option takes no value
  kFile,       // a file name
  kKeymap,     // the name of a shipped keymap, or a keymap file
  kDigitRule,  // any, none or fallback
  kWhole,      // a whole number
};

struct OptionRow {
  OptionId id;
  std::string_view longName;  // without the leading "--"
  char shortName;             // 0: none
  ValueKind value;
  std::string_view valueName;  // as --help shows it: --top=N
  unsigned modes;              // the modes the option belongs to
  Mode selects;                // for a mode option, its mode; otherwise 0
  std::string_view help;       // one sentence, wrapped by --help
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

// The names of the keymaps that ship with the program.
std::span<const std::string_view> shippedKeymaps();
// The rules of --digits, as typed.
std::span<const std::string_view> digitRuleNames();

}  // namespace digilex::cli
