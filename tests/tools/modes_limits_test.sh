#!/usr/bin/env bash
# The modes without a terminal and the converter under a limit of the address space: a run that
# needs more memory than it may have ends with one message and status 2 (the converter's leaving
# no file), and a batch is printed in full.
#   modes_limits_test.sh BUILD-DIR SANITIZED
# Under the sanitizers the limit cannot be set (their shadow memory alone is larger): skipped,
# as ctest reports it (status 77).
source "$(dirname "$0")/checks.sh"
build_dir="$1"
program="$build_dir/digilex"
converter="$build_dir/tools/digilex-words"
if [[ "$2" == 1 ]]; then
  echo "skipped: a build with the sanitizers cannot run under an address-space limit"
  exit 77  # ctest: skipped (SKIP_RETURN_CODE)
fi
limit=$((64 * 1024 * 1024))
printf 'abc\n' >"$scratch/abc"

# Three million words from a list read whole (the numbers come from standard input, so no word
# is left out early) need more than 64 MB.
awk 'BEGIN { for (i = 0; i < 3000000; i++) { s = ""; n = i
  do { s = s sprintf("%c", 97 + n % 26); n = int(n / 26) } while (n > 0); print s "x" } }' \
  >"$scratch/many"
message="$(echo 2222 | prlimit --as=$limit "$program" --phrases --word-list="$scratch/many" - \
  2>&1 >/dev/null)"
expect_eq "$? $message" "2 digilex: out of memory" "three million words under 64 MB"

# The converter of the same list, and its count, under the same limit: the message, no file.
mkdir "$scratch/out"
message="$(prlimit --as=$limit "$converter" "$scratch/many" "$scratch/out/parole.txt" 2>&1)"
expect_eq "$? $message" "2 digilex-words: out of memory" "converting three million words under 64 MB"
message="$(prlimit --as=$limit "$converter" --count -o "$scratch/out/m.lm" "$scratch/many" 2>&1)"
expect_eq "$? $message" "2 digilex-words: out of memory" "counting three million words under 64 MB"
expect_eq "$(ls -A "$scratch/out")" "" "nothing left of the files that memory did not let be whole"

# The best phrases come in rounds of bounded memory however many are asked for: more than one
# round of the 4^64 phrases of 64 twos, in full and each once, under the same limit.
twos="$(printf '2%.0s' {1..64})"
# The list's words alone (a, which the Italian counts know well, would join them by default).
prlimit --as=$limit "$program" --phrases --word-list="$scratch/abc" --only-list-words \
  --top=300000 "$twos" \
  >"$scratch/best" 2>"$scratch/best.errors"
expect_eq "$? $(wc -l <"$scratch/best") $(cat "$scratch/best.errors")" "0 300000 " \
  "the best 300,000 of 64 twos under 64 MB"
expect_eq "$(sort -u "$scratch/best" | wc -l)" "300000" "each of them once"

# A long batch under the same limit: every number counted, as without the limit, in far less
# time than the deadline: a second where the deadline is 100 (a margin for a busy machine; the
# threads' memory pools once took minutes here).
seq 1000000 1999999 >"$scratch/numbers"
"$program" --phrases --word-list="$scratch/abc" --count - <"$scratch/numbers" >"$scratch/free"
expect_eq "$?" 0 "the batch without a limit"
timeout 100 prlimit --as=$limit "$program" --phrases --word-list="$scratch/abc" --count - \
  <"$scratch/numbers" >"$scratch/limited"
expect_eq "$?" 0 "the batch under 64 MB"
expect_eq "$(wc -l <"$scratch/limited")" 1000000 "the lines under 64 MB"
cmp -s "$scratch/free" "$scratch/limited" || fail "the batch under 64 MB differs from the batch"

finish
