#!/usr/bin/env bash
# The words-file converter as a user calls it: help, version, wrong arguments, the summary, the
# accent forms and an existing words file.
#   converter_command_line_test.sh CONVERTER
source "$(dirname "$0")/checks.sh"
converter="$1"

help="$("$converter" --help 2>/dev/null)"
expect_eq "$?" 0 "--help status"
expect_contains "$help" "--accents=FORM" "--help on standard output"
expect_eq "$("$converter" --help 2>&1 >/dev/null)" "" "--help writes nothing on standard error"
while IFS= read -r line; do
  ((${#line} <= 79)) || fail "help line wider than 79 columns: $line"
done <<<"$help"
expect_eq "$("$converter" -h)" "$help" "-h"
version="$("$converter" --version)"
expect_eq "$(head -1 <<<"$version")" "digilex-words (DIGILEX) $(sed -n 's/^digilex-words (DIGILEX) \(.*\)/\1/p' <<<"$version")" "--version's first line"
expect_contains "$version" $'\nCopyright (C) 2026 the DIGILEX authors.\nLicense MIT: <https://opensource.org/licenses/MIT>.\n' "--version's copyright and licence"
expect_eq "$(basename "$converter")" "digilex-words" "the converter's name in the build tree"
"$converter" --help >/dev/full 2>/dev/null
expect_eq "$?" 2 "--help to a full disk"

for arguments in "" "one" "a b c" "--bogus a b" "--accents=grave a b" "-a"; do
  # shellcheck disable=SC2086
  message="$("$converter" $arguments 2>&1 >/dev/null)"
  expect_eq "$?" 2 "status for [$arguments]"
  expect_contains "$message" "--help' for more information" "message for [$arguments]"
done

# The summary: singular and plural, each reason under its own name.
summary="$(printf 'casa\n' | "$converter" - - 2>&1 >/dev/null)"
expect_contains "$summary" ": 1 word written" "one word"
expect_not_contains "$summary" "left out" "nothing left out"
printf 'casa\ncasa\na,b\nsi\tno\n"ciao"\nNo\xc3\xabl\ncaf\xe9\nmamma\n' >"$scratch/list"
summary="$("$converter" "$scratch/list" - 2>&1 >/dev/null)"
expect_contains "$summary" ": 2 words written; left out: 1 repeated, 1 with a character that code page 437 cannot write, 3 with a comma, a double quote or a control character, 1 not UTF-8" "the reasons"
verbose="$("$converter" --verbose "$scratch/list" - 2>&1 >/dev/null)"
expect_contains "$verbose" "line 2: left out, repeated" "--verbose names the repeated word"
expect_contains "$verbose" "line 7: left out, not UTF-8" "--verbose names the line"
# ... and the word, its control characters and the bytes that are no UTF-8 shown as \xNN.
expect_contains "$verbose" 'line 2: left out, repeated: "casa"' "--verbose: the repeated word"
expect_contains "$verbose" 'line 4: left out, with a comma, a double quote or a control character: "si\x09no"' \
  "--verbose: a control character escaped"
expect_contains "$verbose" 'line 7: left out, not UTF-8: "caf\xE9"' "--verbose: a byte that is no UTF-8"
expect_not_contains "$verbose" $'\t' "--verbose shows no control character"

# Words written that no number spells (an apostrophe, an accented letter no key carries): one
# warning with their count and the first, and the --accents that writes them on the keys.
printf 'citt\xc3\xa0\ncasa\nperch\xc3\xa9\nc\x27\xc3\xa8\n' >"$scratch/unspellable"
while IFS='|' read -r accents expected unexpected; do
  warnings="$("$converter" ${accents:+--accents=$accents} "$scratch/unspellable" - 2>&1 >/dev/null |
    grep 'no key carries')"
  expect_eq "$(grep -c . <<<"$warnings")" 1 "[$accents]: warned once"
  expect_contains "$warnings" "$expected" "[$accents]: the warning"
  [[ -n "$unexpected" ]] && expect_not_contains "$warnings" "$unexpected" "[$accents]: the warning"
done <<'EOF_CASES'
|3 words written hold a character that no key carries, so "A" never finds them (the first: CITTA', line 1); --accents=plain writes 2 of them with plain vowels|
letter|3 words written hold a character that no key carries, so "A" never finds them (the first: CITTà, line 1); --accents=plain writes 2 of them|
plain|1 word written holds a character that no key carries, so "A" never finds it (the first: C'E, line 4)|--accents
EOF_CASES
printf 'casa\nciao\n' | "$converter" - - 2>&1 >/dev/null | grep -q 'no key carries' &&
  fail "a list the keys spell whole gets no warning"
printf 'perch\xc3\xa9\n' | "$converter" - - 2>&1 >/dev/null | grep -q 'plain writes it with plain vowels' ||
  fail "one word that --accents=plain puts on the keys: it"

# The accent forms.
printf 'citt\xc3\xa0\nperch\xc3\xa9\n' >"$scratch/accents"
expect_eq "$("$converter" "$scratch/accents" - 2>/dev/null | od -An -c -w64 | tr -s ' ')" \
  " C I T T A ' \r \n P E R C H E ' \r \n" "the apostrophe by default"
for form in "--accents=plain" "-a plain" "--accents plain"; do
  # shellcheck disable=SC2086
  expect_eq "$("$converter" $form "$scratch/accents" - 2>/dev/null | od -An -c -w64 | tr -s ' ')" \
    " C I T T A \r \n P E R C H E \r \n" "$form"
done
expect_eq "$("$converter" -a letter "$scratch/accents" - 2>/dev/null | od -An -tx1 -w64 | tr -s ' ')" \
  " 43 49 54 54 85 0d 0a 50 45 52 43 48 90 0d 0a" "the code page's letters"

# An existing words file stays as it is.
printf 'MINE\r\n' >"$scratch/parole.txt"
message="$("$converter" "$scratch/list" "$scratch/parole.txt" 2>&1)"
expect_eq "$?" 2 "status for an existing words file"
expect_eq "$message" "digilex-words: $scratch/parole.txt: File exists" "message for an existing words file"
expect_eq "$(cat "$scratch/parole.txt")" $'MINE\r' "the existing words file"
# File errors in the system's wording, whatever path the converter is called by.
for files in "$scratch/none -" "$scratch/list $scratch/parole.txt/x" "$scratch/list -"; do
  # shellcheck disable=SC2086
  message="$("$converter" $files 2>&1 >/dev/full)"
  expect_eq "$?" 2 "status for [$files]"
  case "$files" in
  *none*) expected="digilex-words: $scratch/none: No such file or directory" ;;
  */x) expected="digilex-words: $scratch/parole.txt: Not a directory" ;;
  *) expected="digilex-words: write error: No space left on device" ;;
  esac
  expect_eq "$message" "$expected" "message for [$files]"
done
"$converter" "$scratch/list" "$scratch/new/folder/parole.txt" 2>/dev/null
expect_eq "$?" 0 "a words file in new folders"
expect_file "$scratch/new/folder/parole.txt" "a words file in new folders"

# --count: the words and pairs of texts as a model on standard output.
printf 'Vino rosso, vino\nrosso.\n' >"$scratch/text1"
printf 'vino bianco\xff\n' >"$scratch/text2"
model="$("$converter" --count "$scratch/text1" "$scratch/text2" 2>"$scratch/count-summary")"
expect_eq "$?" 0 "--count status"
expect_eq "$model" $'\\data\\\nngram 1=4\nngram 2=3\n\n\\1-grams:\n1 Vino\n1 bianco\n2 rosso\n2 vino\n\n\\2-grams:\n1 Vino rosso\n1 vino bianco\n1 vino rosso\n\n\\end\\' "--count's model"
expect_eq "$(cat "$scratch/count-summary")" "digilex-words: 6 words (4 spellings) and 3 pairs counted; 1 byte sequence not UTF-8 skipped" "--count's summary"
expect_eq "$("$converter" -c <"$scratch/text1" 2>/dev/null)" "$("$converter" --count - 2>/dev/null <"$scratch/text1")" "--count of standard input"
message="$("$converter" --count "$scratch/text1" "$scratch/none" 2>&1 >/dev/null)"
expect_eq "$?" 2 "--count status for a file that cannot be read"
expect_eq "$message" "digilex-words: $scratch/none: No such file or directory" "--count message for a file that cannot be read"
message="$("$converter" --count "$scratch/text1" 2>&1 >/dev/full)"
expect_eq "$?" 2 "--count status for a full disk"
expect_eq "$message" "digilex-words: write error: No space left on device" "--count message for a full disk"
# --memory SIZE: a size in bytes, K, M or G; a model the same as without it when it suffices,
# and the pairs counted once said when it does not.
expect_eq "$("$converter" --count --memory 64M "$scratch/text1" "$scratch/text2" 2>/dev/null)" "$model" "--count --memory 64M"
python3 -c '
import itertools, string, sys
for letters in itertools.islice(itertools.product(string.ascii_lowercase, repeat=4), 30000):
    sys.stdout.write("uno%s due%s. " % ("".join(letters), "".join(letters)))
sys.stdout.write("casa mia, casa mia.\n")' >"$scratch/once"
summary="$("$converter" --count -m 1K "$scratch/once" 2>&1 >"$scratch/once.lm")"
expect_eq "$?" 0 "--count status when the memory runs short"
expect_contains "$summary" "; the memory ran short (--memory 1K): " "--count summary when the memory runs short"
expect_contains "$summary" "pairs counted once left out" "--count summary when the memory runs short"
expect_contains "$(cat "$scratch/once.lm")" $'\n2 casa mia\n' "--count keeps the pairs counted twice"
# On a terminal, standard error shows how much was read, on a line the summary replaces.
if command -v script >/dev/null; then
  shown="$(script -qc "'$converter' --count -o '$scratch/shown.lm' '$scratch/text1' '$scratch/text2'" /dev/null)"
  expect_contains "$shown" $'\rdigilex-words: 0 MB of 0 MB read\e[K' "--count's progress on a terminal"
  expect_contains "$shown" $'\r\e[Kdigilex-words: 6 words (4 spellings)' "--count's summary after its progress"
fi
for size in 0 12X -5 "" 99999999999999999999G; do
  message="$("$converter" --count --memory="$size" "$scratch/text1" 2>&1)"
  expect_eq "$?" 2 "--count status for --memory=$size"
  expect_contains "$message" "option '--memory' needs a SIZE such as 512M or 2G" "message for --memory=$size"
done
message="$("$converter" --memory 1G "$scratch/text1" "$scratch/out" 2>&1)"
expect_contains "$message" "--memory goes with --count" "--memory without --count"
for arguments in "--count --accents=plain a" "--count -v a"; do
  # shellcheck disable=SC2086
  message="$("$converter" $arguments 2>&1 >/dev/null)"
  expect_eq "$?" 2 "status for [$arguments]"
  expect_contains "$message" "--count takes no --accents or --verbose" "message for [$arguments]"
done

# Its messages show what came from outside escaped: no byte of them steers the terminal.
message="$("$converter" $'--bogus\e[7m' 2>&1)"
expect_contains "$message" "unrecognized option '--bogus\\x1B[7m'" "an option's escape shown"
message="$("$converter" $'--accents=\xc2\x9b' a b 2>&1)"
expect_contains "$message" "unknown accent form '\\xC2\\x9B'" "a form's C1 control shown"
message="$("$converter" "$scratch/"$'no\e]0;x\a' - 2>&1)"
expect_eq "$message" "digilex-words: $scratch/no\\x1B]0;x\\x07: No such file or directory" \
  "a path's escape shown"

# Nothing is lost and nothing is left in part: a standard input that fails is an error with its
# name, a reader that goes away ends it quietly, a file too large for the limit is removed.
for input in "directory" "closed"; do
  if [[ $input == directory ]]; then
    message="$("$converter" - "$scratch/from-$input" 2>&1 <"$scratch")"
  else
    message="$("$converter" - "$scratch/from-$input" 2>&1 <&-)"
  fi
  expect_eq "$?" 2 "status for a standard input that is $input"
  [[ $input == directory ]] && reason="Is a directory" || reason="Bad file descriptor"
  expect_eq "$message" "digilex-words: standard input: $reason" "message for a standard input that is $input"
  [[ -e "$scratch/from-$input" ]] && fail "a words file from a standard input that is $input"
done
awk 'BEGIN { for (i = 0; i < 200000; i++) { s = ""; n = i
  do { s = s sprintf("%c", 97 + n % 26); n = int(n / 26) } while (n > 0); print s } }' \
  >"$scratch/many"
"$converter" "$scratch/many" - 2>"$scratch/pipe-errors" | head -c 10 >/dev/null
expect_eq "${PIPESTATUS[0]} $(cat "$scratch/pipe-errors")" "0 " "a reader gone: status 0, no message"
"$converter" --count "$scratch/many" 2>"$scratch/pipe-errors" | head -c 10 >/dev/null
expect_eq "${PIPESTATUS[0]} $(cat "$scratch/pipe-errors")" "0 " "--count, a reader gone: status 0, no message"
mkdir "$scratch/limited"
message="$(ulimit -f 100 && "$converter" "$scratch/many" "$scratch/limited/parole.txt" 2>&1)"
expect_eq "$? $message" "2 digilex-words: $scratch/limited/parole.txt: File too large" \
  "a words file over the file size limit"
message="$(ulimit -f 100 && "$converter" --count -o "$scratch/limited/m.lm" "$scratch/many" 2>&1)"
expect_eq "$? $message" "2 digilex-words: $scratch/limited/m.lm: File too large" \
  "a model over the file size limit"
expect_eq "$(ls -A "$scratch/limited")" "" "nothing left of the files over the limit"

# --count -o MODEL: the model in a file, which replaces the one before only once it is whole.
printf 'old\n' >"$scratch/m.lm"
"$converter" --count -o "$scratch/m.lm" "$scratch/text1" "$scratch/text2" 2>/dev/null
expect_eq "$? $(cat "$scratch/m.lm")" "0 $model" "--count -o MODEL"
"$converter" --count --output="$scratch/m2.lm" <"$scratch/text1" 2>/dev/null
expect_eq "$("$converter" --count <"$scratch/text1" 2>/dev/null)" "$(cat "$scratch/m2.lm")" "--output=MODEL"
for arguments in "-o" "--count -o -" "-o x a b"; do
  # shellcheck disable=SC2086
  message="$("$converter" $arguments 2>&1 >/dev/null)"
  expect_eq "$?" 2 "status for [$arguments]"
  expect_contains "$message" "--help' for more information" "message for [$arguments]"
done

# A words file that comes while the converter writes stays as it is: the converter's is not put
# in its place ("File exists"), and nothing of it is left. The input is a FIFO held open, so that
# the converter waits in the middle.
mkfifo "$scratch/late-fifo"
mkdir "$scratch/late"
"$converter" "$scratch/late-fifo" "$scratch/late/parole.txt" 2>"$scratch/late-errors" &
pid=$!
exec 3>"$scratch/late-fifo"
printf 'ciao\n' >&3
until [[ -n "$(find "$scratch/late" \( -name '.*.??????' -o -name parole.txt \) -print -quit)" ]]; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
printf 'MINE\r\n' >"$scratch/late/parole.txt"
exec 3>&-
wait "$pid"
expect_eq "$? $(cat "$scratch/late-errors")" \
  "2 digilex-words: $scratch/late/parole.txt: File exists" "a words file that came meanwhile"
expect_eq "$(cat "$scratch/late/parole.txt")" $'MINE\r' "the words file that came meanwhile"
expect_eq "$(ls -A "$scratch/late")" "parole.txt" "nothing left beside it"

# A signal that ends it while it writes removes what it wrote, and the model before stays whole
# until then. The input is a FIFO held open, so that the converter waits in the middle.
set -m  # background jobs take SIGINT as they would at a terminal
mkfifo "$scratch/fifo"
for signal in INT TERM HUP; do
  for mode in words model; do
    folder="$scratch/signal-$signal-$mode"
    mkdir "$folder"
    printf 'old\n' >"$folder/m.lm"
    if [[ $mode == words ]]; then
      "$converter" "$scratch/fifo" "$folder/parole.txt" 2>/dev/null &
    else
      "$converter" --count -o "$folder/m.lm" "$scratch/fifo" 2>/dev/null &
    fi
    pid=$!
    exec 3>"$scratch/fifo"
    printf 'ciao\nmamma\n' >&3
    # Waits for the file being written: the temporary one beside the target (or the target).
    until [[ -n "$(find "$folder" \( -name '.*.??????' -o -name parole.txt \) -print -quit)" ]]; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    expect_eq "$(cat "$folder/m.lm")" "old" "the model before, while $mode are written"
    kill -s "$signal" "$pid"
    wait "$pid"
    expect_eq "$?" "$((128 + $(kill -l "$signal")))" "SIG$signal ends the writing of $mode"
    exec 3>&-
    expect_eq "$(ls -A "$folder")" "m.lm" "SIG$signal leaves no part of $mode"
    expect_eq "$(cat "$folder/m.lm")" "old" "the model before, after SIG$signal"
  done
done
set +m

finish
