#include "cli/completions.h"

#include <string_view>

#include "cli/option_table.h"

namespace digilex::cli {

namespace {

std::string joined(std::span<const std::string_view> words) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += ' ';
    text.append(word);
  }
  return text;
}

std::string longName(const OptionRow& row) {
  std::string name = "--";
  return name.append(row.longName);
}

// The long options of `mode` but the one that selects it, --help and --version included,
// separated by blanks.
std::string optionsOf(Mode mode) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if ((row.modes & mode) == 0 || row.selects != Mode{}) continue;
    if (!text.empty()) text += ' ';
    text += longName(row);
  }
  return text;
}

// The options a command line without a mode may go on with: the modes, --help and --version.
std::string modeOptions() {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if (row.selects == Mode{} && row.modes != kEveryMode) continue;
    if (!text.empty()) text += ' ';
    text += longName(row);
  }
  return text;
}

std::string optionsTaking(bool value) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if ((row.value != ValueKind::kNone) != value) continue;
    if (!text.empty()) text += '|';
    text += longName(row);
  }
  return text;
}

std::string optionsOfKind(ValueKind kind) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if (row.value != kind) continue;
    if (!text.empty()) text += '|';
    text += longName(row);
  }
  return text;
}

// The help of an option up to its first aside, for the shells that show one: "print every word
// of the words file".
std::string_view shortHelp(const OptionRow& row) {
  std::string_view help = row.help;
  for (const std::string_view stop : {std::string_view(" ("), std::string_view(";"),
                                      std::string_view(":"), std::string_view(",")}) {
    help = help.substr(0, help.find(stop));
  }
  return help;
}

// `text` inside single quotes of zsh's _arguments: the quote closed and reopened, and the
// brackets and colons of the row language escaped.
std::string zshEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else if (c == '[' || c == ']' || c == ':' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// `text` inside single quotes of fish.
std::string fishEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string modeName(Mode mode) {
  return std::string(modeRow(mode).option);
}

}  // namespace

std::string bashCompletion() {
  std::string s =
      "# bash completion for digilex, made from its table of options when it is built.\n"
      "_digilex() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev='' option='' prefix=''\n"
      "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  # The value of an option: after it, or after its '=' (a word of its own in bash, or\n"
      "  # part of the word where '=' breaks no words).\n"
      "  if [[ $cur == = ]]; then\n"
      "    option=$prev cur=''\n"
      "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      "    option=${COMP_WORDS[COMP_CWORD - 2]}\n"
      "  elif [[ $cur == --*=* ]]; then\n"
      "    option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}\n"
      "  else\n"
      "    case $prev in\n"
      "    " +
      optionsTaking(true) +
      ") option=$prev ;;\n"
      "    esac\n"
      "  fi\n"
      "  if [[ -n $option ]]; then\n"
      "    local -a values=()\n"
      "    case $option in\n"
      "    " +
      optionsOfKind(ValueKind::kDigitRule) +
      ")\n"
      "      mapfile -t values < <(compgen -W '" +
      joined(digitRuleNames()) +
      "' -- \"$cur\") ;;\n"
      "    " +
      optionsOfKind(ValueKind::kKeymap) +
      ")\n"
      "      mapfile -t values < <(compgen -W '" +
      joined(shippedKeymaps()) +
      "' -- \"$cur\"; compgen -f -- \"$cur\")\n"
      "      compopt -o filenames 2>/dev/null ;;\n"
      "    " +
      optionsOfKind(ValueKind::kFile) +
      ")\n"
      "      mapfile -t values < <(compgen -f -- \"$cur\")\n"
      "      compopt -o filenames 2>/dev/null ;;\n"
      "    " +
      optionsOfKind(ValueKind::kWhole) +
      ") ;;\n"
      "    *) option='' ;;\n"
      "    esac\n"
      "    if [[ -n $option ]]; then\n"
      "      COMPREPLY=(\"${values[@]/#/$prefix}\")\n"
      "      return\n"
      "    fi\n"
      "  fi\n"
      "  # The mode given so far, and the operands before the word completed.\n"
      "  local mode='' word i operands=0 ended=''\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    word=${COMP_WORDS[i]}\n"
      "    if [[ -n $ended || $word == - || $word != -* ]]; then\n"
      "      case ${COMP_WORDS[i - 1]} in\n"
      "      " +
      optionsTaking(true) +
      "|=) [[ -z $ended ]] && continue ;;\n"
      "      esac\n"
      "      [[ $word == = ]] || operands=$((operands + 1))\n"
      "      continue\n"
      "    fi\n"
      "    case $word in\n"
      "    --) ended=1 ;;\n";
  for (const ModeRow& mode : modeTable()) {
    if (mode.option.empty()) continue;
    s += "    --" + std::string(mode.option) + ") mode=" + std::string(mode.option) + " ;;\n";
  }
  s += "    esac\n"
       "  done\n"
       "  if [[ -z $ended && $cur == -* ]]; then\n"
       "    local options\n"
       "    case $mode in\n";
  for (const ModeRow& mode : modeTable()) {
    if (mode.option.empty()) continue;
    s += "    " + std::string(mode.option) + ") options='" + optionsOf(mode.mode) + "' ;;\n";
  }
  s += "    *) options='" + modeOptions() +
       "' ;;\n"
       "    esac\n"
       "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
       "    return\n"
       "  fi\n"
       "  # The WORDS-FILE of --list, after its NUMBER; numbers and words are not completed.\n"
       "  if [[ $mode == " +
       modeName(kList) +
       " ]] && ((operands == 1)); then\n"
       "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
       "    compopt -o filenames 2>/dev/null\n"
       "    return\n"
       "  fi\n"
       "  COMPREPLY=()\n"
       "}\n"
       "complete -F _digilex digilex\n";
  return s;
}

std::string zshCompletion() {
  std::string s =
      "#compdef digilex\n"
      "# zsh completion for digilex, made from its table of options when it is built.\n"
      "\n"
      "_digilex_keymaps() {\n"
      "  _alternative 'names:shipped keymap:(" +
      joined(shippedKeymaps()) +
      ")' 'files:keymap file:_files'\n"
      "}\n"
      "\n"
      "_arguments -s -S \\\n";
  std::string modes;
  for (const ModeRow& mode : modeTable()) {
    if (!mode.option.empty()) modes += (modes.empty() ? "--" : " --") + std::string(mode.option);
  }
  for (const OptionRow& row : optionTable()) {
    std::string exclusions;
    if (row.modes == kEveryMode) {
      exclusions = "(- *)";
    } else if (row.selects != Mode{}) {
      exclusions = "(" + modes + ")";
    }
    std::string names = longName(row);
    if (row.shortName != 0) {
      names = "{-" + std::string(1, row.shortName) + "," + names + "}";
    }
    std::string action;
    switch (row.value) {
      case ValueKind::kNone:
        break;
      case ValueKind::kFile:
        action = ":" + std::string(row.valueName) + ":_files";
        break;
      case ValueKind::kKeymap:
        action = ":keymap:_digilex_keymaps";
        break;
      case ValueKind::kDigitRule:
        action = ":rule:(" + joined(digitRuleNames()) + ")";
        break;
      case ValueKind::kWhole:
        action = ":" + std::string(row.valueName) + ": ";
        break;
    }
    const std::string equals = row.value == ValueKind::kNone ? "" : "=";
    const std::string body = equals + "[" + zshEscaped(shortHelp(row)) + "]" + action;
    if (row.shortName != 0) {
      s += "  '" + exclusions + "'" + names + "'" + body + "' \\\n";
    } else {
      s += "  '" + exclusions + names + body + "' \\\n";
    }
  }
  s += "  '*:operand:_files'\n";
  return s;
}

std::string fishCompletion() {
  std::string s =
      "# fish completion for digilex, made from its table of options when it is built.\n"
      "complete -c digilex -f\n";
  std::string modes;
  for (const ModeRow& mode : modeTable()) {
    if (!mode.option.empty()) modes.append(" ").append(mode.option);
  }
  for (const OptionRow& row : optionTable()) {
    std::string line = "complete -c digilex";
    if (row.shortName != 0) line += " -s " + std::string(1, row.shortName);
    line += " -l " + std::string(row.longName);
    if (row.selects != Mode{}) {
      line += " -n 'not __fish_contains_opt" + modes + "'";
    } else if (row.modes != kEveryMode) {
      line += " -n '__fish_contains_opt " + modeName(homeMode(row)) + "'";
    }
    switch (row.value) {
      case ValueKind::kNone:
        break;
      case ValueKind::kFile:
        line += " -r -F";
        break;
      case ValueKind::kKeymap:
        line += " -r -F -a '" + joined(shippedKeymaps()) + "'";
        break;
      case ValueKind::kDigitRule:
        line += " -x -a '" + joined(digitRuleNames()) + "'";
        break;
      case ValueKind::kWhole:
        line += " -x";
        break;
    }
    line += " -d '" + fishEscaped(shortHelp(row)) + "'";
    s += line + "\n";
  }
  s += "# The WORDS-FILE of --list.\n"
       "complete -c digilex -n '__fish_contains_opt " +
       modeName(kList) + "' -F\n";
  return s;
}

}  // namespace digilex::cli
