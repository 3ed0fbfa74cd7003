#!/usr/bin/env bash
# The manual pages: groff finds nothing to warn about, man shows them, and they hold what a
# user looks them up for.
#   man_pages_test.sh MAN-DIR
source "$(dirname "$0")/checks.sh"
man_dir="$1"

for page in digilex.1 digilex-words.1; do
  expect_file "$man_dir/$page" "$page"
  warnings="$(groff -ww -z -man "$man_dir/$page" 2>&1)"
  expect_eq "$warnings" "" "groff warnings in $page"
  shown="$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$man_dir/$page" 2>&1)"
  expect_eq "$?" 0 "man -l $page"
  expect_contains "$shown" "NAME" "$page shown"
  expect_contains "$shown" "EXIT STATUS" "$page's exit statuses"
  expect_not_contains "$shown" "warning" "man's warnings for $page"
  declare -g "shown_${page//[.-]/_}=$shown"
done

# shellcheck disable=SC2154
for fact in "c:\\digilex\\parole.txt" "~/digilex/parole.txt" "CR LF" "130" "HOME" "TERM" \
  "NO_COLOR" "--list [--longest] NUMBER" "--number WORD" "Ctrl+C" "Ctrl+S" "ESC" "digilex-words(1)" \
  "DIGILEX_FREQUENCIES" "onboard-data" "/usr/share/onboard/models/NAME.lm" \
  "interpolated absolute discounting" "\\data\\:" "Word frequencies"; do
  expect_contains "$shown_digilex_1" "$fact" "digilex(1)"
done
# Each page carries the version and the date of the newest entry of NEWS ("* 2.1.0 (2026-12-25)").
newest="$(grep -m1 -E '^\* [0-9]' "$man_dir/../NEWS")"
version="$(sed -E 's/^\* ([^ ]+) .*/\1/' <<<"$newest")"
date="$(sed -E 's/.*\(([0-9-]+)\).*/\1/' <<<"$newest")"
for page in digilex.1 digilex-words.1; do
  title="$(grep -m1 '^\.TH ' "$man_dir/$page")"
  expect_contains "$title" " $date \"digilex $version\"" "$page: the date and version of NEWS"
done
# FILES names every place the program reads.
# shellcheck disable=SC2154
files_section="$(sed -n '/^FILES/,/^[A-Z]/p' <<<"$shown_digilex_1")"
for place in "~/digilex/parole.txt" "share/digilex/keymaps"; do
  expect_contains "$files_section" "$place" "digilex(1), FILES"
done
# shellcheck disable=SC2154
for fact in "--accents=FORM" "apostrophe" "letter" "plain" "--verbose" "never overwritten" \
  "digilex(1)" "--count [-o MODEL] [--memory SIZE] [FILE]..." "--output=MODEL" "--memory=SIZE" \
  "out of memory" "ngram 2=3"; do
  expect_contains "$shown_digilex_words_1" "$fact" "digilex-words(1)"
done

finish
