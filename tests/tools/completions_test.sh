#!/usr/bin/env bash
# The shell completions made from the table of options, as each shell runs them: bash's function
# driven through COMP_WORDS and COMP_CWORD, fish's through `complete -C`; zsh's is checked for
# its syntax. A shell that is not installed is skipped with a message.
#   completions_test.sh COMPLETIONS-DIR SHIPPED-KEYMAPS-DIR DIGILEX
source "$(dirname "$0")/checks.sh"
dir="$(cd "$1" && pwd)"
keymaps_dir="$(cd "$2" && pwd)"
program="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
expect_file "$dir/digilex.bash" "the bash completion"
expect_file "$dir/_digilex" "the zsh completion"
expect_file "$dir/digilex.fish" "the fish completion"

bash -n "$dir/digilex.bash"
expect_eq "$?" 0 "bash -n"

# Files to complete, in a folder of their own: a keymap file among them, in a folder too.
mkdir -p "$scratch/files/maps"
touch "$scratch/files/words.txt" "$scratch/files/pmap.txt" "$scratch/files/maps/mine.km"
cd "$scratch/files" || exit 1

# bash_completions WORD...: what the bash completion offers for the last word, sorted, on one
# line. The words are as bash splits them ("--digits" "=" "f" for --digits=f).
bash_completions() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _digilex 2>/dev/null
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$dir/digilex.bash" "$@"
}

# Each case: the words, a "|", then what is offered.
while IFS='|' read -r line expected; do
  read -ra words <<<"$line"
  [[ "$line" == *" " ]] && words+=("")
  expect_eq "$(bash_completions "${words[@]}")" "$expected" "bash: [$line]"
done <<'CASES'
digilex --|--help --list --live --number --phrases --version 
digilex --ph|--phrases 
digilex --phrases --d|--digits 
digilex --phrases --digits |any fallback none 
digilex --phrases --digits = f|fallback 
digilex --phrases --digits =|any fallback none 
digilex --phrases --digits=n|--digits=none 
digilex --phrases --keymap p|phonecode 
digilex --phrases --keymap = e|e161 
digilex --phrases --keymap m|maps 
digilex --phrases --keymap maps/|maps/mine.km 
digilex --phrases --keymap ./p|./pmap.txt 
digilex --phrases --keymap=./p|--keymap=./pmap.txt 
digilex --phrases --keymap = ./|./maps ./pmap.txt ./words.txt 
digilex --phrases --word-list w|words.txt 
digilex --phrases --frequencies ./p|./pmap.txt 
digilex --phrases --frequencies=./w|--frequencies=./words.txt 
digilex --phrases --frequencies m|maps 
digilex --phrases --top |
digilex --phrases 2426 --t|--top 
digilex --list --l|--longest 
digilex --list |
digilex --list 2426 w|words.txt 
digilex --list --longest 2426 |maps pmap.txt words.txt 
digilex 2426 --list |maps pmap.txt words.txt 
digilex --list 2426 words.txt |
digilex --list -- 2426 w|words.txt 
digilex --number --|--help --version 
digilex --number |
digilex --live --|--digits --frequencies --help --keymap --max-digits --only-list-words --verbose --version --word-list 
digilex --phrases --live --t|
digilex --live --phrases --|--digits --frequencies --help --keymap --max-digits --only-list-words --verbose --version --word-list 
CASES

# bash offers after --live exactly the options of --phrases that the program takes with it: it
# refuses the others with --live ("cannot be used together"), and says of the ones it takes that
# the live view needs a terminal. An option that takes a value is given one from this table.
declare -A value_of=([--word-list]=words.txt [--keymap]=e161 [--digits]=any [--max-digits]=2
  [--top]=3 [--frequencies]=none)
offered_after_live=" $(bash_completions digilex --live --)"
for option in $(bash_completions digilex --phrases --); do
  [[ $option == --help || $option == --version ]] && continue
  said="$("$program" --live "$option${value_of[$option]:+=${value_of[$option]}}" </dev/null 2>&1)"
  expect_not_contains "$said" "requires an argument" "a value for $option in this test"
  if [[ $offered_after_live == *" $option "* ]]; then
    expect_contains "$said" "needs a terminal" "--live $option, offered after --live"
  else
    expect_contains "$said" "cannot be used together" "--live $option, not offered after --live"
  fi
done

# A bare word after --keymap is a shipped keymap's name: every keymap that ships is offered, and
# the folders that lead to a keymap file, never a file of the current folder (which the program
# would refuse as no keymap's name).
offered="$( (cd "$keymaps_dir" && ls | grep -vx CMakeLists.txt && echo maps) | sort | tr '\n' ' ')"
expect_eq "$(bash_completions digilex --phrases --keymap '')" "$offered" \
  "bash: the shipped keymaps of $keymaps_dir"

# A bare word after --frequencies is an installed model's name or none: each model installed
# is offered (none when the package is missing), and the folders that lead to a file.
models_dir=/usr/share/onboard/models
offered="$( (printf "%s\n" none maps; for model in "$models_dir"/*.lm; do
  [[ -f $model ]] && basename "$model" .lm; done) | sort | tr '\n' ' ')"
expect_eq "$(bash_completions digilex --phrases --frequencies '')" "$offered" \
  "bash: the models installed in $models_dir"

# shown TEXT: waits until the pane of the tmux server at $socket shows TEXT (at most a minute);
# the pane either way.
shown() {
  local pane deadline=$((SECONDS + 60))
  while :; do
    pane="$(tmux -S "$socket" capture-pane -p)"
    [[ "$pane" == *"$1"* || $SECONDS -ge $deadline ]] && break
  done
  printf '%s' "$pane"
}
# clear_pane N: clears the pane, with a mark that only the command's output spells in capitals,
# and waits for it.
clear_pane() {
  tmux -S "$socket" send-keys C-u "clear; echo case $1 | tr a-z A-Z" Enter
  shown "CASE $1" >/dev/null
}

# What bash itself shows: its list of the folders after --keymap and --frequencies marks each
# folder with one slash (readline adds it for a file name that is a folder), and a folder
# completed alone gets one too.
if command -v tmux >/dev/null; then
  socket="$scratch/tmux.socket"
  tmux -S "$socket" new-session -d -x 150 -y 20 \
    "env -i HOME='$scratch' TERM=xterm PS1='$ ' bash --norc --noprofile"
  tmux -S "$socket" send-keys "cd '$scratch/files' && source '$dir/digilex.bash'" Enter
  case_number=0
  while IFS='|' read -r typed expected; do
    case_number=$((case_number + 1))
    clear_pane "$case_number"
    tmux -S "$socket" send-keys "$typed" Tab Tab
    pane="$(shown "$expected")"
    expect_contains "$pane" "$expected" "bash shows for [$typed]"
    expect_not_contains "$pane" "//" "bash shows for [$typed]"
  done <<'CASES'
digilex --phrases --keymap |maps/
digilex --phrases --frequencies |maps/
digilex --phrases --keymap m|--keymap maps/
CASES
  tmux -S "$socket" kill-server
else
  echo "tmux is not installed: what bash shows is not checked"
fi

if command -v fish >/dev/null; then
  fish -n "$dir/digilex.fish"
  expect_eq "$?" 0 "fish -n"
  while IFS='|' read -r line expected; do
    offered="$(fish --no-config -c "source '$dir/digilex.fish'; complete -C '$line'" 2>&1 |
      cut -f1 | sort | tr '\n' ' ')"
    expect_eq "$offered" "$expected" "fish: [$line]"
  done <<'CASES'
digilex --|--help --list --live --number --phrases --version 
digilex --phrases --digits |any fallback none 
digilex --phrases --keymap p|phonecode 
digilex --phrases --keymap m|maps/ 
digilex --phrases --keymap maps/|maps/mine.km 
digilex --phrases --keymap ./p|./pmap.txt 
digilex --phrases --keymap=./p|--keymap=./pmap.txt 
digilex --phrases --word-list=w|--word-list=words.txt 
digilex --phrases --frequencies ./p|./pmap.txt 
digilex --phrases --frequencies no|none 
digilex --list --l|--longest 
digilex --list 2426 w|words.txt 
digilex --number --|--help --version 
digilex --live --|--digits --frequencies --help --keymap --max-digits --only-list-words --verbose --version --word-list 
digilex --phrases --live --|--digits --frequencies --help --keymap --max-digits --only-list-words --verbose --version --word-list 
CASES
else
  echo "fish is not installed: its completion is not checked (apt-get install fish)"
fi

if command -v zsh >/dev/null; then
  zsh -n "$dir/_digilex"
  expect_eq "$?" 0 "zsh -n"
  registered="$(HOME="$scratch" zsh -f -c "fpath=('$dir' \$fpath); autoload -U compinit
    compinit -u -d '$scratch/zcompdump'; print -r -- \$_comps[digilex]" 2>&1)"
  expect_eq "$registered" "_digilex" "zsh's compinit takes the completion for digilex"
  # What zsh itself lists: after --live none of the options of what the batch prints, which it
  # refuses, and no --live after one of them. Each case: the words typed, an option the list
  # shows (the last in its order), then those it must not show.
  if command -v tmux >/dev/null; then
    socket="$scratch/tmux-zsh.socket"
    tmux -S "$socket" new-session -d -x 150 -y 40 \
      "env -i HOME='$scratch' TERM=xterm PS1='$ ' zsh -f"
    tmux -S "$socket" send-keys "fpath=('$dir' \$fpath); autoload -U compinit" Enter
    tmux -S "$socket" send-keys "compinit -u -d '$scratch/zcompdump-tmux'" Enter
    case_number=0
    while IFS='|' read -r typed expected unexpected; do
      case_number=$((case_number + 1))
      clear_pane "$case_number"
      tmux -S "$socket" send-keys "$typed" Tab
      pane="$(shown "$expected")"
      expect_contains "$pane" "$expected" "zsh lists for [$typed]"
      for option in $unexpected; do
        expect_not_contains "$pane" "$option" "zsh lists for [$typed]"
      done
    done <<'CASES'
digilex --live --|--word-list|--top --all --count --rank --scores --list --number
digilex --phrases --rank --|--word-list|--live
CASES
    tmux -S "$socket" kill-server
  else
    echo "tmux is not installed: what zsh lists is not checked"
  fi
else
  echo "zsh is not installed: its completion is not checked (apt-get install zsh)"
fi

finish
