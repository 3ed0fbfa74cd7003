#!/usr/bin/env bash
# The modes without a terminal under a limit of the address space: a run that needs more memory
# than it may have ends with one message and status 2, and a batch is printed in full.
#   modes_limits_test.sh BUILD-DIR SANITIZED
# Under the sanitizers the limit cannot be set (their shadow memory alone is larger): skipped.
source "$(dirname "$0")/checks.sh"
build_dir="$1"
program="$build_dir/digilex"
if [[ "$2" == 1 ]]; then
  echo "skipped: a build with the sanitizers cannot run under an address-space limit"
  exit 0
fi
limit=$((64 * 1024 * 1024))
printf 'abc\n' >"$scratch/abc"

twos="$(printf '2%.0s' {1..64})"
message="$(prlimit --as=$limit "$program" --phrases --word-list="$scratch/abc" --top=1000000 \
  "$twos" 2>&1 >/dev/null)"
expect_eq "$? $message" "2 digilex: out of memory" "the best million of 64 twos under 64 MB"

finish
