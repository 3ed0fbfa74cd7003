#!/usr/bin/env bash
# tools/test's command line, what it says and the last line of a run, in a plain copy of the
# tree: usage errors give status 2 and a hint; each step says one line with its time and keeps
# its whole output in a log; a step that fails says where its log is, shows its failure in full
# and ends the run with status 1 and "== FAILED: " and that step; only the steps chosen run.
#   test_script_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
copy="$scratch/digilex"
mkdir -p "$copy"
tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
logs="$copy/build-test/logs"

# run ARGUMENTS...: the script's output (both streams) and, on a line of its own, its status.
run() {
  "$copy/tools/test" "$@" 2>&1
  echo "[exit $?]"
}

# expect_brief OUTPUT STEPS WHAT: OUTPUT (of run) is STEPS lines, each a step's name, " ... ",
# its time in seconds and " s", then "== all passed" and status 0.
expect_brief() {
  local output="$1" steps="$2" what="$3" line
  expect_eq "$(tail -n 1 <<<"$output")" "[exit 0]" "$what: status"
  expect_eq "$(tail -n 2 <<<"$output" | head -n 1)" "== all passed" "$what: last line"
  expect_eq "$(wc -l <<<"$output")" "$((steps + 2))" "$what: one line a step"
  while IFS= read -r line; do
    [[ "$line" =~ ^==\ [a-zA-Z+\ :-]+\ \.\.\.\ [0-9]+\ s$ ]] ||
      fail "$what: not a step's line: [$line]"
  done < <(head -n "$steps" <<<"$output")
}

output="$(run --help)"
expect_contains "$output" "[exit 0]" "--help"
for option in "--only STEP" "--no-fuzz" "--jobs N" "--verbose" "gcc-release" "clang-sanitize" \
  "thread-sanitize" "build-test/logs/"; do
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

# One step only: the formatting check, and nothing built; the packages' line and its own, and
# their whole output in their logs.
output="$(run --only format)"
expect_brief "$output" 2 "--only format"
expect_eq "$(head -n 2 <<<"$output" | cut -d' ' -f2)" $'packages\nformat' "--only format: the steps"
expect_file "$logs/packages.log" "--only format"
expect_file "$logs/format.log" "--only format"
[[ ! -e "$copy/build-test/gcc-release" && ! -e "$copy/build-test/clang-debug-sanitize" ]] ||
  fail "--only format built something"
[[ -s "$logs/packages.log" ]] || fail "the packages' log is empty"
expect_not_contains "$output" "$(cat "$logs/packages.log")" "--only format: what the packages said"

# With --verbose, what the steps say is shown too.
output="$(run --only format --verbose)"
expect_eq "$(tail -n 2 <<<"$output")" $'== all passed\n[exit 0]' "--verbose: last line and status"
expect_contains "$output" "$(cat "$logs/packages.log")" "--verbose shows what the packages said"

# The same step failing: the check's complaint in full, where its log is, and the last line
# says which step.
printf 'int  main( ) {return 0;}\n' >"$copy/src/badly_formatted.cpp"
output="$(run --only format --no-fuzz)"
expect_eq "$(tail -n 1 <<<"$output")" "[exit 1]" "a failing format check: status"
expect_eq "$(tail -n 2 <<<"$output" | head -n 1)" "== FAILED: the formatting check" \
  "a failing format check: last line"
expect_contains "$output" "== format ... failed after " "a failing format check: its line"
expect_contains "$output" "(log: build-test/logs/format.log)" "a failing format check: its log"
expect_contains "$output" "badly_formatted.cpp" "a failing format check: the file"
expect_contains "$output" "$(cat "$logs/format.log")" "a failing format check: all it said"
rm "$copy/src/badly_formatted.cpp"

# A build and its tests, by stand-ins for cmake and ctest: FAKE_BUILD=fails makes the build print
# its progress and many errors and fail; FAKE_TESTS=fail makes one test of many fail, with output.
fakes="$scratch/fakes"
mkdir -p "$fakes"
cat >"$fakes/cmake" <<'EOF'
#!/usr/bin/env bash
[[ "$1" == --build && "${FAKE_BUILD:-}" == fails ]] || exit 0
for i in $(seq 1 40); do echo "[ $i%] Building CXX object src/CMakeFiles/file$i.cpp.o"; done
for i in $(seq 1 300); do echo "src/file.cpp:$i:1: error: fault number $i"; done
echo "gmake: *** [Makefile:146: all] Error 2"
exit 2
EOF
cat >"$fakes/ctest" <<'EOF'
#!/usr/bin/env bash
while (($# > 0)) && [[ "$1" != --test-dir ]]; do shift; done
mkdir -p "$2/Testing/Temporary"
for i in $(seq 1 500); do
  echo "      Start $i: Fake.Passes$i"
  echo "$i/501 Test #$i: Fake.Passes$i ...................   Passed    0.01 sec"
done
[[ "${FAKE_TESTS:-}" == fail ]] || exit 0
echo "501/501 Test #501: Fake.Fails ...................***Failed    0.02 sec"
for i in $(seq 1 50); do echo "what the failing test said, line $i"; done
echo "99% tests passed, 1 tests failed out of 501"
echo "501:Fake.Fails" >"$2/Testing/Temporary/LastTestsFailed.log"
exit 8
EOF
chmod +x "$fakes/cmake" "$fakes/ctest"

output="$(PATH="$fakes:$PATH" run --only gcc-release)"
expect_brief "$output" 5 "a passing build"
expect_contains "$output" "== g++ Release: build ... " "a passing build: the build's line"
expect_contains "$(cat "$logs/gcc-release-tests.log")" "Fake.Passes500" "the tests' log"

output="$(FAKE_BUILD=fails PATH="$fakes:$PATH" run --only gcc-release)"
expect_eq "$(tail -n 2 <<<"$output")" \
  $'== FAILED: g++ Release: build (build-test/gcc-release)\n[exit 1]' \
  "a failing build: last line and status"
expect_contains "$output" "== g++ Release: build ... failed after " "a failing build: its line"
expect_contains "$output" "(log: build-test/logs/gcc-release-build.log)" "a failing build: its log"
expect_eq "$(grep -c 'error: fault number' <<<"$output")" 300 "a failing build: every error"
expect_contains "$output" "gmake: *** [Makefile:146: all] Error 2" "a failing build: make's word"
expect_not_contains "$output" "Building CXX" "a failing build: its progress"
expect_contains "$(cat "$logs/gcc-release-build.log")" "Building CXX object" "the build's log"

output="$(FAKE_TESTS=fail PATH="$fakes:$PATH" run --only gcc-release)"
expect_eq "$(tail -n 2 <<<"$output")" \
  $'== FAILED: g++ Release: unit and tool tests: Fake.Fails\n[exit 1]' \
  "failing tests: last line and status"
expect_contains "$output" "(log: build-test/logs/gcc-release-tests.log)" "failing tests: the log"
expect_contains "$output" "Test #501: Fake.Fails ...................***Failed" \
  "failing tests: the failed one"
expect_eq "$(grep -c 'what the failing test said' <<<"$output")" 50 "failing tests: its output"
expect_contains "$output" "1 tests failed out of 501" "failing tests: the summary"
expect_not_contains "$output" "Fake.Passes" "failing tests: those that passed"

# On a terminal, a part's line shows its progress while it runs and the time it took the last
# time: a stand-in build that says 50 % and then waits for this test to have seen it. The line
# left at the end is the plain one.
mkdir -p "$fakes/slow"
cat >"$fakes/slow/cmake" <<'EOF'
#!/usr/bin/env bash
[[ "$1" == --build ]] || exit 0
echo "[ 50%] Building CXX object src/CMakeFiles/half.cpp.o"
while [[ ! -e "$GO_ON" ]]; do sleep 0.1; done
echo "[100%] Built target digilex"
EOF
chmod +x "$fakes/slow/cmake"
terminal="$scratch/terminal"
GO_ON="$scratch/go-on" PATH="$fakes/slow:$fakes:$PATH" \
  script -qfec "$copy/tools/test --only gcc-release" /dev/null >"$terminal" 2>&1 &
runner=$!
deadline=$((SECONDS + 120))
until grep -q "50% built (last time: [0-9]* s)" "$terminal" || ((SECONDS > deadline)); do
  sleep 0.1
done
expect_contains "$(cat "$terminal")" "50% built (last time: " \
  "on a terminal: the build's progress and its last time"
touch "$scratch/go-on"
wait "$runner"
expect_eq "$?" 0 "on a terminal: the run's status"
expect_eq "$(tr '\r' '\n' <"$terminal" | grep -E '^== g\+\+ Release: build \.\.\. ' | tail -n 1 |
  sed -E 's/[0-9]+ s/N s/')" "== g++ Release: build ... "$'\e[K'"N s" \
  "on a terminal: the build's line as it ends, its time alone"
expect_eq "$(tr -d '\r' <"$terminal" | tail -n 1)" "== all passed" "on a terminal: the last line"

finish
