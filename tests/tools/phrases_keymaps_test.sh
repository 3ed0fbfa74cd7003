#!/usr/bin/env bash
# The shipped keymaps are found by name: from the build folder, and from an installed program's
# share/digilex/keymaps; e161 is there without any file; other names are refused.
#   phrases_keymaps_test.sh BUILD-DIR
source "$(dirname "$0")/checks.sh"
build_dir="$1"
program="$build_dir/digilex"
printf 'Torf\nfort\nTor\n' >"$scratch/list"

run() {  # PROGRAM ARGUMENTS...: prints the output, then the status
  local program="$1"
  shift
  # The list's words alone: no word of the frequencies in force joins them.
  "$program" --phrases --word-list "$scratch/list" --digits none --all --only-list-words "$@" 2>&1
  echo "status $?"
}

expected=$'4824: Torf\n4824: fort\nstatus 0'
expect_eq "$(run "$program" --keymap phonecode 4824)" "$expected" "phonecode from the build folder"
expect_eq "$(run "$program" --keymap e161 8673)" $'8673: Torf\nstatus 0' "e161"
expect_eq "$(run "$program" --keymap "$(dirname "$0")/../../keymaps/phonecode" 4824)" "$expected" \
  "phonecode as a file"
expect_eq "$(run "$program" --keymap nosuch 4824)" \
  $'digilex: no keymap named "nosuch" (a keymap file is named by a path with a slash: ./nosuch)\nstatus 2' \
  "an unknown name"

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
expect_eq "$?" 0 "cmake --install --prefix"
expect_file "$scratch/prefix/share/digilex/keymaps/e161" "the installed e161"
expect_file "$scratch/prefix/share/digilex/keymaps/phonecode" "the installed phonecode"
# The installed program finds the installed keymaps (no build folder beside it).
expect_eq "$(run "$scratch/prefix/bin/digilex" --keymap phonecode 4824)" "$expected" \
  "phonecode installed"
rm "$scratch/prefix/share/digilex/keymaps/e161"
expect_eq "$(run "$scratch/prefix/bin/digilex" --keymap e161 8673)" \
  $'8673: Torf\nstatus 0' "e161 built in"

finish
