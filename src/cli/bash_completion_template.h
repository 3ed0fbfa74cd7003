#pragma once

#include <string_view>

namespace digilex::cli {

// The bash completion of digilex, with the table's parts left as @NAME@, each filled in by
// bashCompletion():
//   @VALUE_OPTIONS@        the options that take a value, as a case pattern (--top|--keymap)
//   @FILE_OPTIONS@         those whose value is a file
//   @KEYMAP_OPTIONS@       those whose value is a shipped keymap's name or a keymap file
//   @DIGIT_RULE_OPTIONS@   those whose value is a rule of --digits
//   @WHOLE_OPTIONS@        those whose value is a whole number
//   @FREQUENCY_OPTIONS@    those whose value is an installed model's name, a frequency file or
//                          the word for none
//   @MODELS_FOLDER@        where the installed models are, one NAME.lm a model
//   @NO_FREQUENCIES@       the word for no frequencies (none)
//   @SHIPPED_KEYMAPS@      the names of the shipped keymaps (e161 phonecode)
//   @DIGIT_RULES@          the rules of --digits (any none fallback)
//   @MODE_OPTIONS@         the options that select a mode, as a case pattern (--list|--number)
//   @OPTIONS_OF_MODES@     the options each mode may go on with, as the elements of an
//                          associative array keyed by the mode's option without "--", by
//                          @LIVE@ for the live view and by "none" for a command line without
//                          a mode
//   @LIST_MODE@            the mode whose operand after its NUMBER is a words file
//   @LIVE@                 the option of the live view without "--" (live): once given, only
//                          its options are offered, whatever mode option goes with it
inline constexpr std::string_view kBashCompletionTemplate =
    R"bash(# bash completion for digilex, made from its table of options when it is built.
_digilex() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev='' option='' prefix=''
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # The value of an option: after it, or after its '=' (a word of its own in bash, or
  # part of the word where '=' breaks no words).
  if [[ $cur == = ]]; then
    option=$prev cur=''
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
  else
    case $prev in
    @VALUE_OPTIONS@) option=$prev ;;
    esac
  fi
  if [[ -n $option ]]; then
    local -a values=()
    case $option in
    @DIGIT_RULE_OPTIONS@)
      mapfile -t values < <(compgen -W '@DIGIT_RULES@' -- "$cur") ;;
    @KEYMAP_OPTIONS@)
      # A keymap file is named by a path with a slash, which a folder's name leads to; a word
      # without one is the name of a shipped keymap.
      if [[ $cur == */* ]]; then
        mapfile -t values < <(compgen -f -- "$cur")
      else
        mapfile -t values < <(compgen -W '@SHIPPED_KEYMAPS@' -- "$cur"; compgen -d -- "$cur")
      fi
      compopt -o filenames 2>/dev/null ;;
    @FREQUENCY_OPTIONS@)
      # A frequency file is named by a path with a slash, which a folder's name leads to; a
      # word without one is the name of an installed model, or none.
      if [[ $cur == */* ]]; then
        mapfile -t values < <(compgen -f -- "$cur")
      else
        local -a models=()
        mapfile -t models < <(compgen -G '@MODELS_FOLDER@/*.lm')
        models=("${models[@]##*/}")
        mapfile -t values < <(compgen -W "@NO_FREQUENCIES@ ${models[*]%.lm}" -- "$cur"
          compgen -d -- "$cur")
      fi
      compopt -o filenames 2>/dev/null ;;
    @FILE_OPTIONS@)
      mapfile -t values < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null ;;
    @WHOLE_OPTIONS@) ;;
    *) option='' ;;
    esac
    if [[ -n $option ]]; then
      COMPREPLY=("${values[@]/#/$prefix}")
      return
    fi
  fi
  # The mode given so far, and the operands before the word completed.
  local mode='' word i operands=0 ended=''
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $ended || $word == - || $word != -* ]]; then
      case ${COMP_WORDS[i - 1]} in
      @VALUE_OPTIONS@|=) [[ -z $ended ]] && continue ;;
      esac
      [[ $word == = ]] || operands=$((operands + 1))
      continue
    fi
    case $word in
    --) ended=1 ;;
    --@LIVE@) mode=@LIVE@ ;;
    @MODE_OPTIONS@) [[ $mode == @LIVE@ ]] || mode=${word#--} ;;
    esac
  done
  if [[ -z $ended && $cur == -* ]]; then
    local -A options_of_modes=(@OPTIONS_OF_MODES@)
    mapfile -t COMPREPLY < <(compgen -W "${options_of_modes[${mode:-none}]}" -- "$cur")
    return
  fi
  # The WORDS-FILE of --@LIST_MODE@, after its NUMBER; numbers and words are not completed.
  if [[ $mode == @LIST_MODE@ ]] && ((operands == 1)); then
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    compopt -o filenames 2>/dev/null
    return
  fi
  COMPREPLY=()
}
complete -F _digilex digilex
)bash";

}  // namespace digilex::cli
