#!/usr/bin/env bash
# The phrases mode over the phonecode task's dictionary and a million numbers of its shape
# (bench/phrases_numbers.py, seeded), against the plain trie walk (bench/phrases_plain_walk.cpp)
# in the same run, RUNS times each, taking turns; the two must print the same phrases. Then the
# count of a 64-digit number over the Italian list, the whole command, 4 x RUNS times, against
# wc -l of the same list.
#
# usage: bench/phrases_e2e.sh [COMMAND...]
#   COMMAND   the phrases mode (default: build/digilex --phrases)
#   RUNS=5 COUNT=1000000 SEED=2000 BUILD=build   the runs, the numbers, the build folder
#   CPUS=0,1  run everything on those processors only (taskset), as on a two-core machine
# Fails, and says why, when the phonecode data or the Italian list is missing: a run that
# measured nothing is no result.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${BUILD:-build}
runs=${RUNS:-5}
count=${COUNT:-1000000}
seed=${SEED:-2000}
if [[ $# -gt 0 ]]; then command=("$@"); else command=("$build/digilex" --phrases); fi
plain=$build/bench/phrases_plain_walk
data=../shared/phonecode

if [[ ! -f $data/dictionary.txt ]]; then
  echo "phrases_e2e: no phonecode data in $data: nothing measured" >&2
  exit 1
fi
for program in "${command[0]}" "$plain"; do
  [[ -x $program ]] || { echo "phrases_e2e: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/phrases_numbers.py "$count" "$seed" >"$work/numbers"

# timed OUT COMMAND...: runs it with the numbers on standard input; prints "SECONDS PEAK-KB".
timed() {
  local out=$1
  shift
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" "$@" <"$work/numbers" >"$out"
  echo "$(echo "$EPOCHREALTIME - $start" | bc) $(cat "$work/rss")"
}

mine=()
walk=()
rss=0
for ((run = 1; run <= runs; run++)); do
  read -r t _ < <(timed "$work/plain.out" "$plain" "$data/dictionary.txt")
  walk+=("$t")
  read -r t kb < <(timed "$work/mine.out" "${command[@]}" --keymap phonecode --digits fallback \
    --all --frequencies none --word-list "$data/dictionary.txt" -)
  mine+=("$t")
  ((kb > rss)) && rss=$kb
  if ((run == 1)) && ! cmp -s "$work/plain.out" "$work/mine.out"; then
    if ! cmp -s <(sort "$work/plain.out") <(sort "$work/mine.out"); then
      echo "phrases_e2e: the phrases differ from the plain walk's" >&2
      diff <(sort "$work/plain.out") <(sort "$work/mine.out") | head -5 >&2
      exit 1
    fi
    echo "(the same phrases in another order)"
  fi
done
read -r mine_min mine_median < <(stats "${mine[@]}")
read -r walk_min walk_median < <(stats "${walk[@]}")
lines=$(wc -l <"$work/mine.out")
echo "phonecode --all, $count numbers, $lines phrases${CPUS:+, processors $CPUS}, $runs runs:"
echo "  plain trie walk   min $walk_min s  median $walk_median s"
echo "  phrases           min $mine_min s  median $mine_median s  peak $((rss / 1024)) MB"
echo "  ratio             min $(echo "scale=2; $mine_min / $walk_min" | bc)  median $(echo "scale=2; $mine_median / $walk_median" | bc)"

if [[ ! -f $italian ]]; then
  echo "phrases_e2e: no $italian: the count is not measured" >&2
  exit 1
fi
number=2345678923456789234567892345678923456789234567892345678923456789
# Its yardstick in the same run: wc -l reading the same list.
times=()
reference=()
for ((run = 1; run <= runs * 4; run++)); do
  start=$EPOCHREALTIME
  "${pin[@]}" wc -l "$italian" >/dev/null
  reference+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc)")
  start=$EPOCHREALTIME
  "${pin[@]}" "${command[@]}" --count --word-list "$italian" "$number" >"$work/count.out"
  times+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc)")
done
read -r count_min count_median < <(stats "${times[@]}")
read -r wc_min wc_median < <(stats "${reference[@]}")
echo "--count of a 64-digit number over the Italian list, the whole command, $((runs * 4)) runs:"
echo "  wc -l of the list min $wc_min ms  median $wc_median ms"
echo "  phrases --count   min $count_min ms  median $count_median ms" \
  "($(cut -d' ' -f2 "$work/count.out") phrases)"
