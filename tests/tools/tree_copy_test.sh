#!/usr/bin/env bash
# The formatting check works from a plain copy of the tree, without git, and still finds a
# file that is not formatted.
#   tree_copy_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
copy="$scratch/digilex"
mkdir -p "$copy"
tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
[[ ! -e "$copy/.git" ]] || fail "the copy holds .git"

output="$(cd / && GIT_DIR=/nonexistent "$copy/tools/check-format" 2>&1)"
expect_eq "$?" 0 "the check in a copy without git: $output"
expect_not_contains "$output" "not a git repository" "the check in a copy without git"

printf 'int  main( ) {return 0;}\n' >"$copy/src/badly_formatted.cpp"
"$copy/tools/check-format" >/dev/null 2>&1 && fail "a badly formatted file in the copy passed"

finish
