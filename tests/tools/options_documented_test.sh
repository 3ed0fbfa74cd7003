#!/usr/bin/env bash
# Every option of the table is in --help and in the manual page, --help names what a user looks
# for there, and the synopses of --help and of the manual page are the same lines.
#   options_documented_test.sh MAKE-COMPLETIONS DIGILEX MAN-DIR
source "$(dirname "$0")/checks.sh"
make_completions="$1"
digilex="$2"
man_dir="$3"

options="$("$make_completions" --options)"
expect_eq "$?" 0 "the table's options"
[[ -n "$options" ]] || fail "the table lists no option"
help="$("$digilex" --help)"
manual="$(MANWIDTH=200 LC_ALL=C.UTF-8 MAN_KEEP_FORMATTING= man -l "$man_dir/digilex.1" 2>&1)"
while IFS= read -r option; do
  expect_contains "$help" "$option" "--help names $option"
  [[ "$manual" == *"$option"* ]] || fail "digilex(1) does not name $option"
done <<<"$options"
for fact in NO_COLOR ESCDELAY digilex-words; do
  expect_contains "$help" "$fact" "--help names $fact"
done

# The synopsis lines, with their blanks made one: "Usage: " and its indent off those of --help,
# the SYNOPSIS section of the manual page.
help_synopsis="$(sed -n -e '/^Usage: /,/^[^ U]/p' <<<"$help" | grep -E '^(Usage: | {7})digilex' |
  sed -E -e 's/^(Usage: | {7})//' -e 's/ +/ /g')"
man_synopsis="$(sed -n '/^SYNOPSIS/,/^[A-Z]/p' <<<"$manual" | grep -E '^ +digilex' |
  sed -E -e 's/^ +//' -e 's/ +/ /g')"
[[ -n "$help_synopsis" ]] || fail "no synopsis in --help"
expect_eq "$man_synopsis" "$help_synopsis" "the synopses of digilex(1) and --help"

finish
