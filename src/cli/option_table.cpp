#include "cli/option_table.h"

#include <algorithm>
#include <array>

namespace digilex::cli {

namespace {

constexpr std::array kOptions = {
    OptionSpec{OptionId::kHelp, "help", 'h', ValueKind::kNone, "", kEveryMode, Mode{},
               "show this help and exit"},
    OptionSpec{OptionId::kVersion, "version", 0, ValueKind::kNone, "", kEveryMode, Mode{},
               "show the version and exit"},
    OptionSpec{OptionId::kList, "list", 0, ValueKind::kNone, "", kList, kList,
               "print every word of the words file (the one \"A\" reads when none is given) "
               "that fits NUMBER, one a line: start position, word, the number with the "
               "word's digits in brackets (3  CIAO  55[2426]0)"},
    OptionSpec{OptionId::kLongest, "longest", 0, ValueKind::kNone, "", kList, Mode{},
               "the longest words first, words of one length in file order"},
    OptionSpec{OptionId::kNumber, "number", 0, ValueKind::kNone, "", kNumber, kNumber,
               "print the digits of WORD, as \"N\" spells it"},
    OptionSpec{OptionId::kPhrases, "phrases", 0, ValueKind::kNone, "", kPhrases, kPhrases,
               "print the phrases of words that spell each NUMBER whole; \"-\" reads the "
               "numbers from standard input, one a line"},
    OptionSpec{OptionId::kWordList, "word-list", 0, ValueKind::kFile, "FILE", kPhrases, Mode{},
               "the word list, one word a line in UTF-8 (default: the words file of \"A\")"},
    OptionSpec{OptionId::kKeymap, "keymap", 0, ValueKind::kKeymap, "NAME|FILE", kPhrases, Mode{},
               "the letters of each key: e161 (the default), phonecode, or a keymap file"},
    OptionSpec{OptionId::kDigits, "digits", 0, ValueKind::kDigitRule, "RULE", kPhrases, Mode{},
               "where a digit may stand for itself: any (the default), none, or fallback "
               "(only where no word fits)"},
    OptionSpec{OptionId::kMaxDigits, "max-digits", 0, ValueKind::kWhole, "N", kPhrases, Mode{},
               "at most N digits standing for themselves in a phrase"},
    OptionSpec{OptionId::kTop, "top", 0, ValueKind::kWhole, "N", kPhrases, Mode{},
               "the best N phrases of each number (default 10)"},
    OptionSpec{OptionId::kAll, "all", 0, ValueKind::kNone, "", kPhrases, Mode{},
               "every phrase of each number, each once"},
    OptionSpec{OptionId::kCount, "count", 0, ValueKind::kNone, "", kPhrases, Mode{},
               "how many phrases each number has"},
};

constexpr std::array kModes = {
    ModeSpec{kInteractive, "", "", "Options:"},
    ModeSpec{kList, "list", "[--longest] NUMBER [WORDS-FILE]", "Without a terminal:"},
    ModeSpec{kNumber, "number", "WORD", ""},
    ModeSpec{kPhrases, "phrases", "[OPTION]... NUMBER...|-", "Phrases:"},
};

constexpr std::array<std::string_view, 2> kKeymaps = {"e161", "phonecode"};
constexpr std::array<std::string_view, 3> kDigitRules = {"any", "none", "fallback"};

}  // namespace

std::span<const OptionSpec> optionTable() {
  return kOptions;
}

std::span<const ModeSpec> modeTable() {
  return kModes;
}

const OptionSpec& optionSpec(OptionId id) {
  return *std::find_if(kOptions.begin(), kOptions.end(),
                       [id](const OptionSpec& option) { return option.id == id; });
}

const ModeSpec& modeSpec(Mode mode) {
  return *std::find_if(kModes.begin(), kModes.end(),
                       [mode](const ModeSpec& spec) { return spec.mode == mode; });
}

std::span<const std::string_view> shippedKeymaps() {
  return kKeymaps;
}

std::span<const std::string_view> digitRuleNames() {
  return kDigitRules;
}

}  // namespace digilex::cli
