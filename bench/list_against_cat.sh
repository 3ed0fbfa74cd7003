#!/usr/bin/env bash
# `digilex --list` over a large generated words file against `cat` of the same file and
# `rg -c -F` (ripgrep counting the lines that hold a fixed string, which none does) in the same
# run, the three taking turns RUNS times each from the page cache; prints each one's median and
# min and the ratios of --list to the other two. Words files: random capitals with CR LF
# (nothing fits, the common empty result), and the same with a blank before each CR LF.
#
# Needs ripgrep (Debian: ripgrep), for the benchmark only.
#
# usage: bench/list_against_cat.sh BUILD_DIR [MEGABYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
megabytes=${2:-1000}
runs=${3:-7}
number=234567892345678
command -v rg >/dev/null || { echo "list_against_cat: needs rg (Debian: ripgrep)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stats() { python3 -c 'import sys, statistics as s; v = [float(x) for x in sys.argv[1:]]; print(f"{s.median(v):.4f} {min(v):.4f}")' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
seconds_of() {  # COMMAND...: the wall-clock seconds of one run, its output thrown away
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  echo "$EPOCHREALTIME - $start" | bc
}

for shape in random blank; do
  file="$work/$shape.txt"
  python3 bench/generate_words_file.py "$file" "$megabytes" "$number" "$shape"
  cat "$file" >/dev/null  # in the page cache for all three
  list=() cats=() rgs=()
  for ((run = 0; run < runs; run++)); do
    list+=("$(seconds_of "$build/digilex" --list "$number" "$file")")
    cats+=("$(seconds_of cat "$file")")
    rgs+=("$(seconds_of rg -c -F ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ "$file")")
  done
  read -r list_median list_min < <(stats "${list[@]}")
  read -r cat_median cat_min < <(stats "${cats[@]}")
  read -r rg_median rg_min < <(stats "${rgs[@]}")
  echo "$shape ($(stat -c %s "$file") bytes), median / min of $runs runs:"
  echo "  --list: ${list_median}s / ${list_min}s, cat: ${cat_median}s / ${cat_min}s," \
    "rg -c -F: ${rg_median}s / ${rg_min}s"
  echo "  --list / cat: $(ratio "$list_median" "$cat_median") / $(ratio "$list_min" "$cat_min")," \
    "--list / rg -c -F: $(ratio "$list_median" "$rg_median") / $(ratio "$list_min" "$rg_min")"
  rm -f "$file"
done
