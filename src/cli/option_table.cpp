#include "cli/option_table.h"

#include <algorithm>
#include <array>

namespace digilex::cli {

namespace {

constexpr std::array kOptions = {
    OptionRow{OptionId::kHelp, "help", 'h', ValueKind::kNone, "", kEveryMode, Mode{},
              "show this help and exit"},
    OptionRow{OptionId::kVersion, "version", 0, ValueKind::kNone, "", kEveryMode, Mode{},
              "show the version and exit"},
    OptionRow{OptionId::kList, "list", 0, ValueKind::kNone, "", kList, kList,
              "print every word of the words file (the one \"A\" reads when none is given) "
              "that fits NUMBER, one a line: start position, word, the number with the "
              "word's digits in brackets (3  CIAO  55[2426]0)"},
    OptionRow{OptionId::kLongest, "longest", 0, ValueKind::kNone, "", kList, Mode{},
              "the longest words first, words of one length in file order"},
    OptionRow{OptionId::kNumber, "number", 0, ValueKind::kNone, "", kNumber, kNumber,
              "print the digits of WORD, as \"N\" spells it"},
    OptionRow{OptionId::kPhrases, "phrases", 0, ValueKind::kNone, "", kPhrases, kPhrases,
              "print the phrases of words that spell each NUMBER whole; \"-\" reads the "
              "numbers from standard input, one a line"},
    OptionRow{OptionId::kWordList, "word-list", 0, ValueKind::kFile, "FILE", kPhrases, Mode{},
              "the word list, one word a line in UTF-8 (default: the words file of \"A\")"},
    OptionRow{OptionId::kKeymap, "keymap", 0, ValueKind::kKeymap, "NAME|FILE", kPhrases, Mode{},
              "the letters of each key: e161 (the default), phonecode, or a keymap file"},
    OptionRow{OptionId::kDigits, "digits", 0, ValueKind::kDigitRule, "RULE", kPhrases, Mode{},
              "where a digit may stand for itself: any (the default), none, or fallback "
              "(only where no word fits)"},
    OptionRow{OptionId::kMaxDigits, "max-digits", 0, ValueKind::kWhole, "N", kPhrases, Mode{},
              "at most N digits standing for themselves in a phrase"},
    OptionRow{OptionId::kTop, "top", 0, ValueKind::kWhole, "N", kPhrases, Mode{},
              "the best N phrases of each number (default 10)"},
    OptionRow{OptionId::kAll, "all", 0, ValueKind::kNone, "", kPhrases, Mode{},
              "every phrase of each number, each once"},
    OptionRow{OptionId::kCount, "count", 0, ValueKind::kNone, "", kPhrases, Mode{},
              "how many phrases each number has"},
};

constexpr std::array kModes = {
    ModeRow{kInteractive, "", "", "Options:"},
    ModeRow{kList, "list", "[--longest] NUMBER [WORDS-FILE]", "Without a terminal:"},
    ModeRow{kNumber, "number", "WORD", ""},
    ModeRow{kPhrases, "phrases", "[OPTION]... NUMBER...|-", "Phrases:"},
};

constexpr std::array<std::string_view, 2> kKeymaps = {"e161", "phonecode"};
constexpr std::array<std::string_view, 3> kDigitRules = {"any", "none", "fallback"};

}  // namespace

std::span<const OptionRow> optionTable() {
  return kOptions;
}

std::span<const ModeRow> modeTable() {
  return kModes;
}

const OptionRow& optionRow(OptionId id) {
  return *std::find_if(kOptions.begin(), kOptions.end(),
                       [id](const OptionRow& option) { return option.id == id; });
}

const ModeRow& modeRow(Mode mode) {
  return *std::find_if(kModes.begin(), kModes.end(),
                       [mode](const ModeRow& row) { return row.mode == mode; });
}

std::span<const std::string_view> shippedKeymaps() {
  return kKeymaps;
}

std::span<const std::string_view> digitRuleNames() {
  return kDigitRules;
}

}  // namespace digilex::cli
