#!/usr/bin/env bash
# tools/install-words-file finds the words file where the program finds it, never makes a
# second one, says which one the program reads, and makes a new one with plain vowels.
#   install_words_file_test.sh SOURCE-DIR BUILD-DIR
source "$(dirname "$0")/checks.sh"
script="$1/tools/install-words-file"
build_dir="$2"

printf 'casa\ncitt\xc3\xa0\nperch\xc3\xa9\n' >"$scratch/list"
install_in() {  # HOME [WORD-LIST]: the script's output and its exit status
  HOME="$1" "$script" "$build_dir" "${2:-$scratch/list}" 2>&1
  echo "[exit $?]"
}

# A fresh home: the file is made where the program looks.
home="$scratch/fresh"
mkdir -p "$home"
output="$(install_in "$home")"
expect_contains "$output" "[exit 0]" "a fresh home"
expect_contains "$output" "made $home/digilex/parole.txt" "a fresh home: which file"
expect_contains "$output" "3 words" "a fresh home: how many words"
expect_eq "$(od -An -c -w64 "$home/digilex/parole.txt" | tr -s ' ')" \
  " C A S A \r \n C I T T A \r \n P E R C H E \r \n" "a fresh home: plain vowels"
# A list with a word the keys never spell (an apostrophe): the converter's line on it is shown
# under the report, in its own words.
apostrophe_home="$scratch/apostrophe"
mkdir -p "$apostrophe_home"
printf "casa\nl'italia\n" >"$scratch/apostrophe-list"
output="$(install_in "$apostrophe_home" "$scratch/apostrophe-list")"
expect_contains "$output" "[exit 0]" "a word with an apostrophe: status"
expect_contains "$output" "made $apostrophe_home/digilex/parole.txt with 2 words" \
  "a word with an apostrophe: made"
expect_contains "$output" $'\n  1 word written holds a character that no key carries, so "A" never finds it (the first: L\'ITALIA, line 2)' \
  "a word with an apostrophe: the converter's line"

# Again: kept as it is.
output="$(install_in "$home")"
expect_contains "$output" "reads $home/digilex/parole.txt (3 lines); kept" "run again"
expect_eq "$(find "$home" -type f | wc -l)" 1 "run again: one words file"

# A file or folder in another case is the one the program reads: nothing is made beside it.
for existing in DIGILEX/PAROLE.TXT digilex/Parole.Txt Digilex/parole.txt; do
  home="$scratch/case-${existing//\//-}"
  mkdir -p "$home/$(dirname "$existing")"
  printf 'MIO\r\n' >"$home/$existing"
  output="$(install_in "$home")"
  expect_contains "$output" "reads $home/$existing" "$existing: which file"
  expect_contains "$output" "[exit 0]" "$existing: status"
  expect_eq "$(find "$home" -type f)" "$home/$existing" "$existing: no second file"
  expect_eq "$(cat "$home/$existing")" $'MIO\r' "$existing: kept as it is"
done

# A words file kept as it is, and what "A" makes of it, judged by its shape: lines that end in LF
# alone are joined, small letters never fit (in a mixed-case list too), UTF-8 is read as code
# page 437; each time the converter's command is named. A file "A" reads as meant gets no word
# of advice.
joined="were read joined"
small="small letters"
utf8="it is in UTF-8"
remedy="digilex-words --accents=plain"
while IFS='|' read -r name bytes expected unexpected; do
  home="$scratch/kept-$name"
  mkdir -p "$home/digilex"
  printf "$bytes" >"$home/digilex/parole.txt"
  output="$(install_in "$home")"
  expect_contains "$output" "kept as it is" "$name: kept"
  expect_contains "$output" "[exit 0]" "$name: status"
  for part in $expected; do expect_contains "$output" "${!part}" "$name"; done
  for part in $unexpected; do expect_not_contains "$output" "${!part}" "$name"; done
done <<'EOF_CASES'
lf-lines|CASA\nCIAO\n|joined remedy|small
lf-no-last-end|CASA\nCIAO|joined remedy|small
lf-commas|CASA,CIAO\nMIO,TUO\n|joined remedy|small
lf-small|casa\nciao\n|joined small remedy|utf8
crlf-small|casa\r\nciao\r\n|small remedy|joined utf8
crlf-mixed-case|Achille\r\nabaco\r\nabate\r\n|small remedy|joined utf8
crlf-utf8|CITT\xc3\x80\r\nPERCH\xc3\x89\r\n|utf8 remedy|joined small
crlf-code-page-437|CITT\x85\r\nPERCH\x90\r\n||joined small utf8 remedy
crlf-a-word-in-small-letters|CASA\r\nMAMMA\r\nmio\r\n||joined small utf8 remedy
crlf|CASA\r\nCIAO\r\n||joined small utf8 remedy
crlf-last-lf-alone|CASA\r\nCIAO\n||joined small utf8 remedy
one-lf-line|CIAO\n||joined small utf8 remedy
commas|CASA,CIAO||joined small utf8 remedy
empty|||joined small utf8 remedy
EOF_CASES
expect_contains "$(install_in "$scratch/kept-lf-lines")" "as 1 item" "lf-lines: one item"
expect_contains "$(install_in "$scratch/kept-lf-commas")" "as 3 items" "lf-commas: items by the commas"

# Only the folder, in capitals: the file goes into it.
home="$scratch/folder-only"
mkdir -p "$home/DIGILEX"
output="$(install_in "$home")"
expect_contains "$output" "made $home/DIGILEX/parole.txt" "the folder in capitals"
expect_eq "$(find "$home" -mindepth 1 -maxdepth 1)" "$home/DIGILEX" "no second folder"

# No word list: nothing is made, and the script says why.
home="$scratch/no-list"
mkdir -p "$home"
output="$(install_in "$home" "$scratch/no-such-list")"
expect_contains "$output" "No words file created: $scratch/no-such-list is missing" "no word list"
expect_contains "$output" "[exit 0]" "no word list: status"
expect_eq "$(find "$home" -mindepth 1)" "" "no word list: nothing made"

finish
