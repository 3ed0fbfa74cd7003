# The checks that the tools' shell tests share (sourced): each failed check prints what it
# expected and what came, and `finish` ends the test with status 1 when any failed.
set -uo pipefail

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # ACTUAL EXPECTED WHAT
  [[ "$1" == "$2" ]] || fail "$3: expected [$2], got [$1]"
}
expect_contains() {  # TEXT PART WHAT
  [[ "$1" == *"$2"* ]] || fail "$3: [$2] not in [$1]"
}
expect_not_contains() {  # TEXT PART WHAT
  [[ "$1" != *"$2"* ]] || fail "$3: [$2] unexpected in [$1]"
}
expect_file() {  # PATH WHAT
  [[ -f "$1" ]] || fail "$2: $1 is missing"
}
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/digilex-tools-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
