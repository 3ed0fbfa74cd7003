#!/usr/bin/env bash
# The modes without a terminal under a file size limit (ulimit -f): a write beyond it is a write
# error with its message and status 2, in every mode, never an end by SIGXFSZ without a word;
# --list --longest's temporary files the same.
#   modes_file_size_limit_test.sh BUILD-DIR
source "$(dirname "$0")/checks.sh"
program="$1/digilex"
printf 'ciao\nbiao\n' >"$scratch/list"
printf 'CIAO\r\nBIAO\r\n' >"$scratch/words"
printf '2426\n2426\n' >"$scratch/numbers"

# A limit of 0 blocks: the first byte written to the file is beyond it.
while IFS='|' read -r what arguments; do
  # shellcheck disable=SC2086
  message="$(ulimit -f 0 && "$program" $arguments <"$scratch/numbers" 2>&1 >"$scratch/out")"
  expect_eq "$? $message" "2 digilex: write error: File too large" "$what"
done <<EOF_MODES
--help|--help
--version|--version
--number|--number ciao
--list|--list 2426 $scratch/words
--list --longest|--list --longest 2426 $scratch/words
--phrases, the best|--phrases --frequencies=none --word-list=$scratch/list 2426
--phrases --all|--phrases --all --word-list=$scratch/list 2426
--phrases --count|--phrases --count --word-list=$scratch/list 2426
--phrases --rank|--phrases --rank --frequencies=none --word-list=$scratch/list 2426 2426
a batch of --phrases|--phrases --frequencies=none --word-list=$scratch/list -
EOF_MODES

# --list --longest keeps what does not fit in memory in temporary files, which meet the limit
# too (its output goes to a device, which has none): 4 MB of words that all fit.
awk 'BEGIN { for (i = 0; i < 700000; i++) printf "CIAO\r\n" }' >"$scratch/many"
mkdir "$scratch/tmp"
message="$(ulimit -f 1000 && TMPDIR="$scratch/tmp" "$program" --list --longest 2426 \
  "$scratch/many" 2>&1 >/dev/null)"
expect_eq "$? $message" "2 digilex: $scratch/tmp: File too large" "--list --longest's temporary files"

finish
