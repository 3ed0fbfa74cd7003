#!/usr/bin/env bash
# A newcomer's first commands in a fresh copy of the tree (no .git, no build folder) with a fresh
# home: tools/setup, then the README's cmake --install build --prefix ~/.local. The install finds
# every file it takes from the build folder, and the installed programs, pages, completions and
# keymaps are there and work. The copy builds in its own build/ folder, with
# CMAKE_BUILD_PARALLEL_LEVEL jobs (4 unless set), so that it leaves the other builds room.
#   setup_then_install_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
copy="$scratch/digilex"
home="$scratch/home"
mkdir -p "$copy" "$home"
tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
expect_eq "$(find "$copy" -maxdepth 1 -name 'build*')" "" "the copy holds no build folder"

setup_output="$(cd "$copy" && HOME="$home" CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
  tools/setup 2>&1)"
expect_eq "$?" 0 "tools/setup: $setup_output"
expect_contains "$setup_output" "Ready: start the program" "tools/setup ends ready"

install_output="$(cd "$copy" && HOME="$home" cmake --install build --prefix "$home/.local" 2>&1)"
expect_eq "$?" 0 "cmake --install right after tools/setup: $install_output"
expect_not_contains "$install_output" "cannot find" "cmake --install right after tools/setup"

prefix="$home/.local"
for installed in bin/digilex bin/digilex-words share/man/man1/digilex.1.gz \
  share/man/man1/digilex-words.1.gz share/bash-completion/completions/digilex \
  share/zsh/vendor-completions/_digilex share/fish/vendor_completions.d/digilex.fish \
  share/digilex/keymaps/e161 share/digilex/keymaps/phonecode share/doc/digilex/README.md \
  share/doc/digilex/NEWS share/doc/digilex/copyright share/doc/digilex/changelog.gz \
  share/doc/digilex/docs/digilex-screen.svg; do
  expect_file "$prefix/$installed" "installed after tools/setup"
done

# The installed program, away from the copy's build folder, finds its keymaps by name.
moved="$scratch/elsewhere"
mv "$copy" "$moved"
expect_contains "$(HOME="$home" "$prefix/bin/digilex" --version 2>&1)" "digilex (DIGILEX) " \
  "the installed --version"
printf 'so\n' >"$scratch/list"
expect_eq "$(HOME="$home" "$prefix/bin/digilex" --phrases --keymap phonecode --digits none \
  --word-list "$scratch/list" 38 2>&1)" "38: so" "the installed program finds the keymap phonecode"
expect_contains "$(MANWIDTH=80 man -l "$prefix/share/man/man1/digilex.1.gz" 2>&1)" "DIGILEX(1)" \
  "the installed manual page"
expect_contains "$(bash -c "source '$prefix/share/bash-completion/completions/digilex' && complete -p digilex" 2>&1)" \
  "digilex" "the installed bash completion"

finish
