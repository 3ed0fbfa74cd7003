#!/usr/bin/env bash
# cmake --install puts the program, the converter (as digilex-words), the manual pages
# (compressed), the README with its picture and the copyright file under a prefix, also below
# DESTDIR; the installed programs run and man reads the installed pages.
#   install_test.sh BUILD-DIR
source "$(dirname "$0")/checks.sh"
build_dir="$1"

check_tree() {  # ROOT WHAT
  expect_file "$1/bin/digilex" "$2: the program"
  expect_file "$1/bin/digilex-words" "$2: the converter"
  expect_file "$1/share/man/man1/digilex.1.gz" "$2: the program's manual page"
  expect_file "$1/share/man/man1/digilex-words.1.gz" "$2: the converter's manual page"
  expect_file "$1/share/doc/digilex/README.md" "$2: the README"
  expect_file "$1/share/bash-completion/completions/digilex" "$2: the bash completion"
  expect_file "$1/share/zsh/vendor-completions/_digilex" "$2: the zsh completion"
  expect_file "$1/share/fish/vendor_completions.d/digilex.fish" "$2: the fish completion"
  expect_file "$1/share/doc/digilex/docs/digilex-screen.svg" "$2: the README's picture"
  expect_file "$1/share/doc/digilex/copyright" "$2: the copyright file"
  expect_contains "$("$1/bin/digilex" --version 2>&1)" "digilex (DIGILEX) " "$2: the installed --version"
  expect_contains "$("$1/bin/digilex-words" --version 2>&1)" "digilex-words (DIGILEX) " \
    "$2: the installed converter's --version"
  expect_contains "$(MANWIDTH=80 man -l "$1/share/man/man1/digilex.1.gz" 2>&1)" "DIGILEX(1)" \
    "$2: the installed manual page"
}

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
expect_eq "$?" 0 "cmake --install --prefix"
check_tree "$scratch/prefix" "--prefix"

DESTDIR="$scratch/stage" cmake --install "$build_dir" --prefix /opt/digilex >/dev/null
expect_eq "$?" 0 "cmake --install with DESTDIR"
check_tree "$scratch/stage/opt/digilex" "DESTDIR"
expect_eq "$(find "$scratch/stage" -mindepth 1 -maxdepth 1)" "$scratch/stage/opt" \
  "nothing outside the prefix below DESTDIR"

finish
