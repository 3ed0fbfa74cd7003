#!/usr/bin/env bash
# tools/test's command line, and the last line of a run that fails, in a plain copy of the tree:
# usage errors give status 2 and a hint; a step that fails ends the run with status 1 and
# "== FAILED: " and that step, and only the steps chosen run.
#   test_script_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
copy="$scratch/digilex"
mkdir -p "$copy"
tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -

# run ARGUMENTS...: the script's output (both streams) and, on a line of its own, its status.
run() {
  "$copy/tools/test" "$@" 2>&1
  echo "[exit $?]"
}

output="$(run --help)"
expect_contains "$output" "[exit 0]" "--help"
for option in "--only STEP" "--no-fuzz" "--jobs N" "gcc-release" "clang-sanitize"; do
  expect_contains "$output" "$option" "--help names it"
done

# ARGUMENTS | what the message says
while IFS='|' read -r arguments message; do
  read -ra words <<<"$arguments"
  output="$(run "${words[@]}")"
  expect_contains "$output" "[exit 2]" "tools/test $arguments: status"
  expect_contains "$output" "$message" "tools/test $arguments"
  expect_contains "$output" "Try 'tools/test --help'." "tools/test $arguments"
  expect_not_contains "$output" "== " "tools/test $arguments runs nothing"
done <<'CASES'
--bogus|unknown option '--bogus'
--only|--only needs a step
--only gcc|no step 'gcc'
--only=format,nothing|no step 'nothing'
--only fuzz --no-fuzz|no step left to run
--jobs 0|--jobs takes a whole number
--jobs|--jobs needs a number
CASES

# One step only: the formatting check, and nothing built.
output="$(run --only format)"
expect_eq "$(tail -n 1 <<<"$output")" "[exit 0]" "--only format: status"
expect_eq "$(tail -n 2 <<<"$output" | head -n 1)" "== all passed" "--only format: last line"
expect_not_contains "$output" "== g++" "--only format builds nothing"
[[ ! -e "$copy/build-test" ]] || fail "--only format made build-test/"

# The same step failing: the last line says which.
printf 'int  main( ) {return 0;}\n' >"$copy/src/badly_formatted.cpp"
output="$(run --only format --no-fuzz)"
expect_eq "$(tail -n 1 <<<"$output")" "[exit 1]" "a failing format check: status"
expect_eq "$(tail -n 2 <<<"$output" | head -n 1)" "== FAILED: the formatting check" \
  "a failing format check: last line"

finish
