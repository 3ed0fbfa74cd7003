#!/usr/bin/env bash
# The Debian package as a distribution takes it: cpack -G DEB from a build folder, unpacked into
# a scratch root with dpkg -x. It holds every file that cmake --install puts under the prefix,
# the programs stripped and runnable, the manual pages and the changelog compressed without a
# name or a time, the README's picture where the README's link points; every entry is root's,
# 0755 or 0644; the control fields are filled in, the dependencies computed; lintian, when it is
# installed, finds no error and no warning.
#   package_test.sh BUILD-DIR VERSION
source "$(dirname "$0")/checks.sh"
build_dir="$1"
version="$2"

packages="$scratch/packages"
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$packages" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB (dpkg-shlibdeps comes with dpkg-dev, file with file)"
  finish
fi
debs=("$packages"/*.deb)
expect_eq "${#debs[@]}" 1 "one package made"
deb="${debs[0]}"
expect_eq "$(basename "$deb")" "digilex_${version}_$(dpkg --print-architecture).deb" "the name"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
expect_eq "$?" 0 "dpkg-deb -x"

# What a user of the package looks for first.
for file in usr/bin/digilex usr/bin/digilex-words \
  usr/share/man/man1/digilex.1.gz usr/share/man/man1/digilex-words.1.gz \
  usr/share/doc/digilex/copyright usr/share/doc/digilex/changelog.gz \
  usr/share/doc/digilex/README.md usr/share/doc/digilex/docs/digilex-screen.svg; do
  expect_file "$root/$file" "in the package"
done

# Whatever the install rules put under the prefix, keymaps and completions included.
DESTDIR="$scratch/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
expect_eq "$?" 0 "cmake --install with DESTDIR"
installed="$(cd "$scratch/stage" && find . -type f | sort)"
packaged="$(cd "$root" && find . -type f | sort)"
expect_eq "$packaged" "$installed" "the package's files against cmake --install's"

# The installed README and the pages it links: every link into the tree resolves beside them
# (the picture and docs/), and the README shows a picture.
docs="$root/usr/share/doc/digilex"
for page in "$docs/README.md" "$docs"/docs/*.md; do
  while IFS= read -r link; do
    [[ "$link" == *://* ]] && continue
    expect_file "$(dirname "$page")/${link%%#*}" "the link of the installed ${page#"$docs"/}"
  done < <(grep -oE '\]\([^) ]+' "$page" | sed -E 's/^\]\(//')
done
grep -qE '!\[[^]]*\]\([^):]+\)' "$docs/README.md" || fail "the installed README shows no picture"

# Owner root, modes 0755 (folders and programs) or 0644 (everything else).
while read -r mode owner _ _ _ path; do
  expect_eq "$owner" "root/root" "the owner of $path"
  if [[ "$mode" == d* || "$path" == ./usr/bin/* ]]; then
    expect_eq "${mode:1}" "rwxr-xr-x" "the mode of $path"
  else
    expect_eq "$mode" "-rw-r--r--" "the mode of $path"
  fi
done < <(dpkg-deb -c "$deb")

# The programs: stripped, and they run from the scratch root (the libraries are static).
for program in digilex digilex-words; do
  sections="$(readelf -S -W "$root/usr/bin/$program" 2>&1 |
    sed -nE 's/^ *\[ *[0-9]+\] ([^ ]+).*/\1/p' | tr '\n' ' ')"
  expect_not_contains "$sections" ".symtab" "$program stripped"
  expect_not_contains "$sections" ".comment" "$program without .comment"
done
expect_contains "$("$root/usr/bin/digilex" --version 2>&1)" "digilex (DIGILEX) $version" \
  "the packaged digilex --version"
expect_contains "$("$root/usr/bin/digilex-words" --version 2>&1)" "digilex-words (DIGILEX) $version" \
  "the packaged digilex-words --version"

# gzip -9n: no file name and no time in the header (the same bytes every build), and man reads
# the pages as they are installed.
for gz in usr/share/man/man1/digilex.1.gz usr/share/man/man1/digilex-words.1.gz \
  usr/share/doc/digilex/changelog.gz; do
  gzip -t "$root/$gz" 2>/dev/null || fail "$gz is not gzip"
  header="$(od -An -tx1 -N8 "$root/$gz" | tr -d ' \n')"
  expect_eq "${header:6:10}" "0000000000" "$gz: flags and time of its gzip header"
done
for page in digilex digilex-words; do
  expect_contains "$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1)" "NAME" \
    "man -l the packaged $page.1.gz"
done
expect_contains "$(zcat "$root/usr/share/doc/digilex/changelog.gz" | head -n 1)" \
  "digilex ($version)" "the changelog's last entry"
expect_contains "$(cat "$root/usr/share/doc/digilex/copyright")" "License: Expat" "copyright"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_eq "$(field Package)" "digilex" "Package"
expect_eq "$(field Version)" "$version" "Version"
expect_eq "$(field Section)" "utils" "Section"
expect_eq "$(field Priority)" "optional" "Priority"
expect_contains "$(field Maintainer)" "<" "Maintainer with an address"
expect_contains "$(field Depends)" "libc6 (>=" "Depends, computed from the binaries"
expect_eq "$(field Recommends)" "onboard-data, fortunes-it, fortunes, wordnet-base" \
  "Recommends the word counts the phrases are ranked by and the texts the default mixes in"
description="$(field Description)"
expect_contains "$description" $'\n' "Description with an extended part"

if command -v lintian >/dev/null; then
  lintian_output="$(lintian --fail-on error,warning "$deb" 2>&1)"
  expect_eq "$?" 0 "lintian --fail-on error,warning: $lintian_output"
else
  echo "lintian is not installed: the package is not checked against Debian's policy"
fi

finish
