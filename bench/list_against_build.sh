#!/usr/bin/env bash
# `digilex --list` of one build against another (the reference: an earlier commit's build), on
# the same generated words files in the same run, the two taking turns RUNS times each; prints
# each one's median and min and their ratios. Words files: random capitals with CR LF (nothing
# fits, the common empty result), and the Italian list as it is (LF line ends: one long item).
#
# usage: bench/list_against_build.sh BUILD_DIR REFERENCE_BUILD_DIR [MEGABYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
reference=$(realpath "$2")
megabytes=${3:-100}
runs=${4:-7}
number=234567892345678
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stats() { python3 -c 'import sys, statistics as s; v = [float(x) for x in sys.argv[1:]]; print(f"{s.median(v):.4f} {min(v):.4f}")' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
seconds_of() {  # PROGRAM FILE: the wall-clock seconds of one --list
  local start=$EPOCHREALTIME
  "$1" --list "$number" "$2" >/dev/null 2>&1 || true
  echo "$EPOCHREALTIME - $start" | bc
}

python3 bench/generate_words_file.py "$work/random.txt" "$megabytes" "$number" random
files=("$work/random.txt")
[[ -r /usr/share/dict/italian ]] && files+=(/usr/share/dict/italian)
for file in "${files[@]}"; do
  cat "$file" >/dev/null  # in the page cache for both
  new=() old=()
  for ((run = 0; run < runs; run++)); do
    new+=("$(seconds_of "$build/digilex" "$file")")
    old+=("$(seconds_of "$reference/digilex" "$file")")
  done
  read -r new_median new_min < <(stats "${new[@]}")
  read -r old_median old_min < <(stats "${old[@]}")
  echo "$(basename "$file") ($(stat -c %s "$file") bytes), median / min of $runs runs:"
  echo "  this build: ${new_median}s / ${new_min}s, the reference: ${old_median}s / ${old_min}s"
  echo "  ratio: $(ratio "$new_median" "$old_median") / $(ratio "$new_min" "$old_min")"
done
